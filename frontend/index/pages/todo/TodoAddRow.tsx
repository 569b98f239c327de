import type { KeyboardEvent } from 'react';
import { IconPlus } from '../../shared/icons';
import type { TodoFields } from './todoChanges';

type TodoAddRowProps = {
  fields: TodoFields;
  onChange: (change: Partial<TodoFields>) => void;
  onAdd: () => void;
};

// The band under the To-Do header that adds a to-do.
export function TodoAddRow({ fields, onChange, onAdd }: TodoAddRowProps) {
  const addOnEnter = (e: KeyboardEvent) => e.key === 'Enter' && onAdd();
  return (
    <div className="todo-form">
      <input
        className="todo-form-text"
        placeholder="Add something to do…"
        value={fields.text}
        onChange={(e) => onChange({ text: e.target.value })}
        onKeyDown={addOnEnter}
      />
      <input type="date" aria-label="Due date" value={fields.dueDate} onChange={(e) => onChange({ dueDate: e.target.value })} />
      <input className="todo-form-course" placeholder="Course" value={fields.course} onChange={(e) => onChange({ course: e.target.value })} />
      <input
        className="todo-form-link"
        placeholder="Link (optional)"
        value={fields.link}
        onChange={(e) => onChange({ link: e.target.value })}
        onKeyDown={addOnEnter}
      />
      <button type="button" className="btn primary" onClick={onAdd}>
        <IconPlus size={12} /> Add
      </button>
    </div>
  );
}
