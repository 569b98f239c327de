import { EVENT_TYPES, eventTypeColor, isEventType } from '../../shared/data/records';
import { RecordDialog } from '../../shared/RecordDialog';
import { shownText, textOf, type StoredRecord } from '../../shared/data/storedFields';

type EventDialogProps = {
  copy: StoredRecord;
  onChange: (change: StoredRecord) => void;
  onClose: () => void;
  onSave: () => void;
  onDelete: () => void;
};

// A stored tag outside the five is offered as a choice of its own, so saving keeps it.
function typeChoices(type: unknown): string[] {
  const tag = textOf(type);
  return tag === undefined || isEventType(tag) ? EVENT_TYPES : [...EVENT_TYPES, tag];
}

// Edits a copy of one event; a field the user leaves alone keeps its stored value, whatever its shape.
export function EventDialog({ copy, onChange, onClose, onSave, onDelete }: EventDialogProps) {
  const color = eventTypeColor(copy.type);
  const badgeStyle = { color, borderColor: `color-mix(in srgb, ${color} ${(0x55 / 0xff) * 100}%, transparent)` };
  return (
    <RecordDialog
      badge={copy.type === undefined ? 'other' : shownText(copy.type)}
      badgeStyle={badgeStyle}
      onClose={onClose}
      onSave={onSave}
      onDelete={onDelete}
    >
      <label className="modal-field">
        <span className="modal-label">Title</span>
        <input value={shownText(copy.title)} onChange={(e) => onChange({ title: e.target.value })} />
      </label>
      <div className="modal-row">
        <label className="modal-field">
          <span className="modal-label">Date</span>
          <input type="date" value={shownText(copy.date)} onChange={(e) => onChange({ date: e.target.value })} />
        </label>
        <label className="modal-field">
          <span className="modal-label">Type</span>
          <select value={textOf(copy.type) ?? 'other'} onChange={(e) => onChange({ type: e.target.value })}>
            {typeChoices(copy.type).map((tag) => (
              <option key={tag} value={tag}>
                {tag}
              </option>
            ))}
          </select>
        </label>
      </div>
      <label className="modal-field">
        <span className="modal-label">Course</span>
        <input value={shownText(copy.course)} onChange={(e) => onChange({ course: e.target.value })} />
      </label>
      <label className="modal-field">
        <span className="modal-label">Notes</span>
        <textarea rows={3} value={shownText(copy.notes)} onChange={(e) => onChange({ notes: e.target.value })} />
      </label>
      {copy.todoId !== undefined && (
        <p className="modal-note">Linked to a To-Do — changes to the title, date, and course sync across.</p>
      )}
    </RecordDialog>
  );
}
