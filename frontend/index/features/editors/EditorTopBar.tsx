import type { ReactNode } from 'react';
import { IconChevronRight } from '../../shared/icons';
import type { SaveState } from './editorProps';
import { baseName } from '../../shared/pathParts';

const SAVE_TEXT: Record<SaveState, string> = { loading: '', saving: 'Saving…', dirty: 'Unsaved', saved: 'Saved' };

// Back, the file's name, the save indicator, then the editor's own controls.
export function EditorTopBar({
  relPath,
  saveState,
  onBack,
  children,
}: {
  relPath: string;
  saveState: SaveState;
  onBack: () => void;
  children?: ReactNode;
}) {
  return (
    <div className="editor-topbar">
      <button type="button" className="viewer-back" aria-label="Back" onClick={onBack}>
        <IconChevronRight size={15} style={{ transform: 'rotate(180deg)' }} />
      </button>
      <span className="editor-title">{baseName(relPath)}</span>
      <span className={`editor-save ${saveState}`}>{SAVE_TEXT[saveState]}</span>
      {children}
    </div>
  );
}
