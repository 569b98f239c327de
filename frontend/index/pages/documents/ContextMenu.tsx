// The right-click menu of a tile.
import type { FileEntry } from '../../shared/backendApi';
import { IconExternal, IconPencil, IconTrash } from '../../shared/icons';

export type ContextAction = 'open' | 'rename' | 'icon' | 'external' | 'trash';

export type ContextMenuProps = {
  entry: FileEntry;
  x: number;
  y: number;
  onChoose: (action: ContextAction) => void;
};

export function ContextMenu({ entry, x, y, onChoose }: ContextMenuProps) {
  return (
    <div className="ctx-menu" role="menu" style={{ left: x, top: y }} onClick={(event) => event.stopPropagation()}>
      <button role="menuitem" onClick={() => onChoose('open')}>
        Open
      </button>
      <button role="menuitem" onClick={() => onChoose('rename')}>
        <IconPencil size={14} /> Rename
      </button>
      {entry.is_dir && (
        <button role="menuitem" onClick={() => onChoose('icon')}>
          Set icon…
        </button>
      )}
      <button role="menuitem" onClick={() => onChoose('external')}>
        <IconExternal size={14} /> Open externally
      </button>
      <button role="menuitem" className="danger" onClick={() => onChoose('trash')}>
        <IconTrash size={14} /> Move to Recycle Bin
      </button>
    </div>
  );
}
