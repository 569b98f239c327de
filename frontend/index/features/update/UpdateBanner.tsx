// The strip that offers a newer signed release: one check per launch, install and restart on request.
import { useEffect, useState } from 'react';
import { checkUpdate, openUrl, relaunch, type Update } from '../../shared/desktop';

// The maker's download page, for when the update cannot be installed here.
export const DOWNLOAD_PAGE = 'https://quorvella.app/#download';

type Phase = 'idle' | 'working' | 'error';

export function UpdateBanner() {
  const [update, setUpdate] = useState<Update | null>(null);
  const [phase, setPhase] = useState<Phase>('idle');

  useEffect(() => {
    let mounted = true;
    checkUpdate().then(
      (offered) => {
        if (mounted) setUpdate(offered);
      },
      () => {},
    );
    return () => {
      mounted = false;
    };
  }, []);

  if (!update) return null;

  const install = async () => {
    setPhase('working');
    try {
      await update.downloadAndInstall();
      await relaunch();
    } catch (error) {
      console.error('update download/install failed:', error);
      setPhase('error');
    }
  };

  return (
    <div className="update-banner" role="status">
      <span>
        Quorvella <b>{update.version}</b> is available{phase === 'error' ? ' — download failed' : ''}
      </span>
      {phase === 'error' ? (
        <>
          <button type="button" className="linkish inline" onClick={install}>
            Try again
          </button>
          <button type="button" className="linkish inline" onClick={() => void openUrl(DOWNLOAD_PAGE).catch(() => {})}>
            Download from the site instead
          </button>
        </>
      ) : (
        <button type="button" className="linkish inline" disabled={phase === 'working'} onClick={install}>
          {phase === 'working' ? 'installing…' : 'Update & restart'}
        </button>
      )}
      <button type="button" className="update-banner-x" aria-label="Dismiss" onClick={() => setUpdate(null)}>
        ✕
      </button>
    </div>
  );
}
