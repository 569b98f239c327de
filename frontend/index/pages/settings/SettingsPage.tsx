import { useEffect, useState } from 'react';
import { useConfig } from '../../shared/configContext';
import { backendApi } from '../../shared/backendApi';
import { getVersion, openDialog } from '../../shared/desktop';
import { failureText } from '../../shared/failureText';
import { IconFolder, IconHelp, IconSun, IconTerminal } from '../../shared/icons';
import { SettingsCard } from './SettingsCard';

export type SettingsPageProps = { onReplayTour: () => void };

export function SettingsPage({ onReplayTour }: SettingsPageProps) {
  const { config, refresh, patch } = useConfig();
  const [version, setVersion] = useState('');
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const [dev, setDev] = useState(false);

  // Asked once, when the shell first shows; failures are ignored.
  useEffect(() => {
    getVersion().then(setVersion, () => {});
    backendApi.isDev().then(setDev, () => {});
  }, []);

  const changeFolder = async () => {
    const picked = await openDialog({ directory: true, multiple: false, title: 'Choose your Quorvella folder' });
    if (typeof picked !== 'string') return;
    setBusy(true);
    setNote(null);
    try {
      await backendApi.setWorkspace(picked);
      await refresh();
      setNote('Folder changed. The Documents tab and terminal now point here.');
    } catch (failure) {
      setNote(failureText(failure));
    } finally {
      setBusy(false);
    }
  };

  const resetToFirstLaunch = async () => {
    setBusy(true);
    try {
      await backendApi.devReset();
      window.location.reload();
    } catch (failure) {
      setNote(String(failure));
      setBusy(false);
    }
  };

  return (
    <section className="panel">
      <header className="panel-header">
        <div className="panel-eyebrow">
          <IconSun size={13} />
          <span>Settings</span>
        </div>
        <h1 className="panel-title">Preferences</h1>
        <p className="panel-subtitle">Your files stay on this device.</p>
      </header>
      <div className="settings-body">
        <SettingsCard card="folder" icon={<IconFolder size={15} />} title="Your folder">
          <div className="set-path">{config?.workspaceDir ?? '—'}</div>
          <div className="set-actions">
            <button type="button" className="btn" disabled={busy} onClick={() => void changeFolder()}>
              Change folder…
            </button>
          </div>
        </SettingsCard>
        <SettingsCard card="terminal" icon={<IconTerminal size={15} />} title="Terminal">
          <label className="set-toggle">
            <input
              type="checkbox"
              checked={config?.terminalEnabled ?? true}
              // Not caught: the box follows the record, which a failed patch leaves as it was.
              onChange={(event) => void patch({ terminalEnabled: event.target.checked })}
            />
            <span>Show the Terminal tab</span>
          </label>
          <p className="set-hint">A real command line scoped to your folder. Turn it off if you'll never use it.</p>
        </SettingsCard>
        <SettingsCard card="tutorial" icon={<IconHelp size={15} />} title="Tutorial">
          <div className="set-actions">
            <button type="button" className="btn" onClick={onReplayTour}>
              Replay the tour
            </button>
          </div>
        </SettingsCard>
        <SettingsCard card="about" icon={<IconSun size={15} />} title="About">
          <div className="set-row">
            <span>Version</span>
            <b>Quorvella {version}</b>
          </div>
        </SettingsCard>
        {dev && (
          <SettingsCard card="developer" icon={<IconSun size={15} />} title="Dev" className="dev">
            <div className="set-actions">
              <button type="button" className="btn danger" disabled={busy} onClick={() => void resetToFirstLaunch()}>
                Reset to first launch
              </button>
            </div>
          </SettingsCard>
        )}
        {note !== null && <p className="set-note">{note}</p>}
      </div>
    </section>
  );
}
