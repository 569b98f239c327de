import { useEffect, useEffectEvent, useState } from 'react';
import { useConfig } from '../../shared/configContext';
import { getVersion } from '../../shared/desktop';
import { RELEASE_NOTES } from './releaseNotes';

// The running version's release notes, once per version after setup.
export function WhatsNewModal() {
  const { config, patch } = useConfig();
  const [version, setVersion] = useState<string | null>(null);
  const [closed, setClosed] = useState(false);

  // A failed query leaves the version unknown, and nothing shows in this run.
  useEffect(() => {
    getVersion().then(setVersion, () => {});
  }, []);

  const unseen = config !== null && version !== null && !closed && config.setupComplete && config.lastSeenVersion !== version;
  const entry = unseen ? RELEASE_NOTES.get(version) : undefined;
  const storeQuietly = unseen && entry === undefined;

  // The patch is not awaited and its failure not shown: the notes then come back at the next launch.
  const markSeen = (seen: string) => void patch({ lastSeenVersion: seen }).catch(() => {});

  // A version without notes is stored silently.
  const storeSilently = useEffectEvent(markSeen);
  useEffect(() => {
    if (storeQuietly && version !== null) storeSilently(version);
  }, [storeQuietly, version]);

  if (!unseen || !entry) return null;

  const close = () => {
    setClosed(true);
    markSeen(version);
  };

  return (
    <div
      className="modal-scrim whatsnew-scrim"
      onClick={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <div className="modal whatsnew" role="dialog" aria-modal="true" aria-labelledby="whatsnew-headline">
        <span className="whatsnew-badge">New in {version}</span>
        <h3 id="whatsnew-headline">{entry.headline}</h3>
        <ul className="whatsnew-list">
          {entry.items.map(({ icon: ItemIcon, title, body }) => (
            <li key={title}>
              <span className="whatsnew-icon">
                <ItemIcon size={17} />
              </span>
              <div>
                <div className="whatsnew-title">{title}</div>
                <div className="whatsnew-body">{body}</div>
              </div>
            </li>
          ))}
        </ul>
        <div className="modal-actions">
          <button type="button" className="btn primary" onClick={close}>
            Got it
          </button>
        </div>
      </div>
    </div>
  );
}
