// The small dialog that asks for a name: new folder, new text file, rename.
import { useState } from 'react';

export type NamePromptProps = {
  title: string;
  initial: string;
  action: string;
  onSubmit: (name: string) => void;
  onCancel: () => void;
};

export function NamePrompt({ title, initial, action, onSubmit, onCancel }: NamePromptProps) {
  const [text, setText] = useState(initial);
  const name = text.trim();
  return (
    <div className="modal-scrim" onClick={onCancel}>
      <form
        className="modal name-prompt"
        onClick={(event) => event.stopPropagation()}
        onSubmit={(event) => {
          event.preventDefault();
          if (name) onSubmit(name);
        }}
      >
        <h3>{title}</h3>
        <input className="field-input" value={text} autoFocus onChange={(event) => setText(event.target.value)} />
        <div className="modal-actions">
          <button type="button" className="btn ghost" onClick={onCancel}>
            Cancel
          </button>
          <button type="submit" className="btn primary" disabled={!name}>
            {action}
          </button>
        </div>
      </form>
    </div>
  );
}
