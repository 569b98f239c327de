import type { ReactNode } from 'react';
import { IconChevronRight } from '../../shared/icons';
import type { SaveState } from './editorProps';
import { baseName } from '../../shared/pathParts';

const SAVE_TEXT: Record<SaveState, string> = { loading: '', saving: 'Saving…', dirty: 'Unsaved', saved: 'Saved' };

// Back, the file's name, the save indicator, then the editor's own controls. Under them, while the file on disk
// differs from what the editor read and the editor holds unsaved edits, a note with the choice to reload.
export function EditorTopBar({
  relPath,
  saveState,
  onBack,
  reloadOutside = null,
  children,
}: {
  relPath: string;
  saveState: SaveState;
  onBack: () => void;
  reloadOutside?: (() => void) | null;
  children?: ReactNode;
}) {
  return (
    <>
      <div className="editor-topbar">
        <button type="button" className="viewer-back" aria-label="Back" onClick={onBack}>
          <IconChevronRight size={15} style={{ transform: 'rotate(180deg)' }} />
        </button>
        <span className="editor-title">{baseName(relPath)}</span>
        <span className={`editor-save ${saveState}`}>{SAVE_TEXT[saveState]}</span>
        {children}
      </div>
      {reloadOutside && (
        <div className="editor-outside" role="alert">
          {baseName(relPath)} was changed on disk by another program. Your edits here are not saved over it.
          <button type="button" className="btn sm" onClick={reloadOutside}>
            Reload
          </button>
        </div>
      )}
    </>
  );
}
