import type { KeyboardEvent, MouseEvent } from 'react';
import { shownText, textOf, type StoredRecord } from '../../shared/data/storedFields';
import { openUrl } from '../../shared/desktop';
import { IconCheck, IconExternal, IconPencil, IconTrash } from '../../shared/icons';
import { isDone } from './todoGroups';

type TodoRowProps = {
  todo: StoredRecord;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
};

// A button inside the row acts for itself only.
const own = (act: () => void) => (e: MouseEvent) => {
  e.stopPropagation();
  act();
};

// One to-do. A row with a link acts as a link: the address goes, exactly as stored, to the opener, whose
// allow-list decides; a refusal shows nothing.
export function TodoRow({ todo, onToggle, onEdit, onDelete }: TodoRowProps) {
  const link = textOf(todo.link) || undefined;
  const course = shownText(todo.course);
  const open = () => link && openUrl(link).catch(() => {});
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    open();
  };
  const classes = ['todo-row', 'todo-row-cols', isDone(todo) && 'done', link && 'has-link'].filter(Boolean).join(' ');
  return (
    <div
      className={classes}
      {...(link ? { role: 'link', tabIndex: 0, title: link, onClick: open, onKeyDown } : {})}
    >
      <button type="button" className="todo-check" aria-label="toggle done" onClick={own(onToggle)}>
        {isDone(todo) && <IconCheck size={11} />}
      </button>
      <span className="todo-text">
        {shownText(todo.text)}
        {link && <IconExternal size={11} className="todo-link-icon" />}
      </span>
      <span className="todo-meta">{todo.dueDate === undefined ? '—' : shownText(todo.dueDate)}</span>
      <span className="todo-meta">{course === '' ? '—' : <span className="tag">{course}</span>}</span>
      <span className="todo-actions">
        <button type="button" className="todo-edit" aria-label="edit" onClick={own(onEdit)}>
          <IconPencil size={13} />
        </button>
        <button type="button" className="todo-delete" aria-label="delete" onClick={own(onDelete)}>
          <IconTrash size={13} />
        </button>
      </span>
    </div>
  );
}
