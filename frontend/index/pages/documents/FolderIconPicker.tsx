// The dialog that gives a folder one of the emoji icons, or takes its custom icon away.
import type { FileEntry } from '../../shared/backendApi';

export const FOLDER_EMOJIS = [
  '\u{1F4DA}',
  '\u{1F4D0}',
  '\u{1F9EA}',
  '\u{1F4BB}',
  '\u{1F4CA}',
  '\u{1F3A8}',
  '\u{1F3B5}',
  '\u2696\uFE0F',
  '\u{1F30D}',
  '\u{1F9E0}',
  '\u{1F4DD}',
  '\u{1F52C}',
  '\u{1F4FD}\uFE0F',
  '\u{1F3DB}\uFE0F',
  '\u2764\uFE0F',
  '\u2B50',
  '\u{1F525}',
  '\u2705',
  '\u{1F4C1}',
  '\u{1F5C2}\uFE0F',
];

export type FolderIconPickerProps = {
  folder: FileEntry;
  current: string | null;
  onPick: (emoji: string | null) => void;
  onClose: () => void;
};

export function FolderIconPicker({ folder, current, onPick, onClose }: FolderIconPickerProps) {
  return (
    <div className="modal-scrim" onClick={onClose}>
      <div className="modal" onClick={(event) => event.stopPropagation()}>
        <h3>Icon for “{folder.name}”</h3>
        <div className="emoji-grid">
          {FOLDER_EMOJIS.map((emoji) => (
            <button
              key={emoji}
              className={emoji === current ? 'emoji-btn on' : 'emoji-btn'}
              onClick={() => onPick(emoji)}
            >
              {emoji}
            </button>
          ))}
        </div>
        <div className="modal-actions">
          {current !== null && (
            <button className="btn ghost" onClick={() => onPick(null)}>
              Reset to default
            </button>
          )}
          <button className="btn primary" onClick={onClose}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}
