// The folder and file tiles of the folder shown.
import type { CSSProperties, MouseEvent } from 'react';
import type { FileEntry } from '../shared/backendApi';
import { fileTypeMeta, folderIconFor } from '../shared/fileTypes';
import { childCountLine } from './counts';

type TileHandlers = {
  onOpen: (entry: FileEntry) => void;
  onMenu: (entry: FileEntry, event: MouseEvent) => void;
};

// Tiles pop in one after another, counting at most 14 places.
const popDelay = (index: number, step: number): CSSProperties => ({ animationDelay: `${Math.min(index, 14) * step}s` });

export function FolderTile({
  folder,
  index,
  emoji,
  onOpen,
  onMenu,
}: TileHandlers & { folder: FileEntry; index: number; emoji: string | null }) {
  const fallback = folderIconFor(folder.name);
  const FolderIcon = fallback.icon;
  return (
    <button
      className="doc-tile doc-tile-big"
      style={popDelay(index, 0.03)}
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
}

export function FileTile({ file, index, onOpen, onMenu }: TileHandlers & { file: FileEntry; index: number }) {
  const meta = fileTypeMeta(file.ext);
  const TypeIcon = meta.icon;
  return (
    <button
      className="doc-tile doc-tile-small"
      style={popDelay(index, 0.025)}
      onClick={() => onOpen(file)}
      onContextMenu={(event) => onMenu(file, event)}
    >
      <span className="doc-tile-icon">
        <TypeIcon size={26} style={{ color: meta.color }} />
      </span>
      <span className="doc-tile-name">{file.name}</span>
    </button>
  );
}
