// The folder and file tiles of the folder shown.
import { memo, type CSSProperties, type MouseEvent } from 'react';
import type { FileEntry } from '../shared/backendApi';
import { fileTypeMeta, folderIconFor } from '../shared/fileTypes';
import { childCountLine } from './counts';

type TileHandlers = {
  onOpen: (entry: FileEntry) => void;
  onMenu: (entry: FileEntry, event: MouseEvent) => void;
};

// Tiles pop in one after another, counting at most 14 places. Tiles past the most a large screen shows at once
// appear without it: thousands of running animations would each take a compositor layer.
const POP_IN_LIMIT = 600;
const popIn = (index: number, step: number): { className: string; style?: CSSProperties } =>
  index < POP_IN_LIMIT
    ? { className: '', style: { animationDelay: `${Math.min(index, 14) * step}s` } }
    : { className: ' doc-tile-still' };

export const FolderTile = memo(function FolderTile({
  folder,
  index,
  emoji,
  onOpen,
  onMenu,
}: TileHandlers & { folder: FileEntry; index: number; emoji: string | null }) {
  const fallback = folderIconFor(folder.name);
  const FolderIcon = fallback.icon;
  const pop = popIn(index, 0.03);
  return (
    <button
      className={`doc-tile doc-tile-big${pop.className}`}
      style={pop.style}
      onClick={() => onOpen(folder)}
      onContextMenu={(event) => onMenu(folder, event)}
    >
      <span className="doc-tile-icon">
        {emoji !== null ? (
          <span className="folder-emoji" style={{ color: 'var(--accent)' }}>
            {emoji}
          </span>
        ) : (
          <FolderIcon size={44} style={{ color: fallback.color }} />
        )}
      </span>
      <span className="doc-tile-name">{folder.name}</span>
      <span className="doc-tile-sub">{childCountLine(folder)}</span>
    </button>
  );
});

// Memoised with stable handlers, so a menu, prompt or toast over a large folder renders none of its tiles again.
export const FileTile = memo(function FileTile({
  file,
  index,
  onOpen,
  onMenu,
}: TileHandlers & { file: FileEntry; index: number }) {
  const meta = fileTypeMeta(file.ext);
  const TypeIcon = meta.icon;
  const pop = popIn(index, 0.025);
  return (
    <button
      className={`doc-tile doc-tile-small${pop.className}`}
      style={pop.style}
      onClick={() => onOpen(file)}
      onContextMenu={(event) => onMenu(file, event)}
    >
      <span className="doc-tile-icon">
        <TypeIcon size={26} style={{ color: meta.color }} />
      </span>
      <span className="doc-tile-name">{file.name}</span>
    </button>
  );
});
