import type { KeyboardEvent } from 'react';
import { RecordDialog } from '../../shared/RecordDialog';
import { shownText, type StoredRecord } from '../../shared/data/storedFields';

type TodoDialogProps = {
  copy: StoredRecord;
  onChange: (change: StoredRecord) => void;
  onClose: () => void;
  onSave: () => void;
  onDelete: () => void;
};

// Edits a copy of one to-do: its text, due date, course and link.
export function TodoDialog({ copy, onChange, onClose, onSave, onDelete }: TodoDialogProps) {
  const saveOnEnter = (e: KeyboardEvent) => e.key === 'Enter' && onSave();
  return (
    <RecordDialog badge="Edit task" onClose={onClose} onSave={onSave} onDelete={onDelete}>
      <label className="modal-field">
        <span className="modal-label">Task</span>
        <input autoFocus value={shownText(copy.text)} onChange={(e) => onChange({ text: e.target.value })} onKeyDown={saveOnEnter} />
      </label>
      <div className="modal-row">
        <label className="modal-field">
          <span className="modal-label">Due date</span>
          <input type="date" value={shownText(copy.dueDate)} onChange={(e) => onChange({ dueDate: e.target.value })} />
        </label>
        <label className="modal-field">
          <span className="modal-label">Course</span>
          <input value={shownText(copy.course)} onChange={(e) => onChange({ course: e.target.value })} />
        </label>
      </div>
      <label className="modal-field">
        <span className="modal-label">Link</span>
        <input
          placeholder="https://…"
          value={shownText(copy.link)}
          onChange={(e) => onChange({ link: e.target.value })}
          onKeyDown={saveOnEnter}
        />
      </label>
    </RecordDialog>
  );
}
