import type { RefObject } from 'react';
import { EVENT_TYPES, type EventType } from '../../shared/data/records';
import type { EventDraft } from './eventDraft';

type EventFormProps = {
  draft: EventDraft;
  onChange: (change: Partial<EventDraft>) => void;
  onSave: () => void;
  band: RefObject<HTMLDivElement | null>;
  titleField: RefObject<HTMLInputElement | null>;
};

// The band under the Calendar's header that adds an event.
export function EventForm({ draft, onChange, onSave, band, titleField }: EventFormProps) {
  return (
    <div className="cal-form" ref={band}>
      <input
        ref={titleField}
        className="cal-form-title"
        placeholder="Title"
        value={draft.title}
        onChange={(e) => onChange({ title: e.target.value })}
        onKeyDown={(e) => e.key === 'Enter' && onSave()}
      />
      <input type="date" aria-label="Date" value={draft.date} onChange={(e) => onChange({ date: e.target.value })} />
      <input placeholder="Course" value={draft.course} onChange={(e) => onChange({ course: e.target.value })} />
      <select aria-label="Type" value={draft.type} onChange={(e) => onChange({ type: e.target.value as EventType })}>
        {EVENT_TYPES.map((tag) => (
          <option key={tag} value={tag}>
            {tag}
          </option>
        ))}
      </select>
      <input placeholder="Notes" value={draft.notes} onChange={(e) => onChange({ notes: e.target.value })} />
      <label className="cal-form-check" title="Create a matching to-do with this date as its due date">
        <input type="checkbox" checked={draft.addToTodo} onChange={(e) => onChange({ addToTodo: e.target.checked })} />
        Also add to To-Do
      </label>
      <button type="button" className="btn primary" onClick={onSave}>
        Save
      </button>
    </div>
  );
}
