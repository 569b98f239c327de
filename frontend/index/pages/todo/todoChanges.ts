// The To-Do tab's changes to the list; each keeps the elements it does not touch as they are.
import type { TodoItem } from '../../shared/data/records';
import { isStoredRecord, type StoredRecord } from '../../shared/data/storedFields';

export type TodoFields = { text: string; dueDate: string; course: string; link: string };

export const EMPTY_FIELDS: TodoFields = { text: '', dueDate: '', course: '', link: '' };

// From the add row: the text as typed, the link trimmed, empty fields left out.
export function newTodo({ text, dueDate, course, link }: TodoFields): TodoItem {
  const trimmedLink = link.trim();
  return {
    id: crypto.randomUUID(),
    text,
    done: false,
    ...(dueDate ? { dueDate } : {}),
    ...(course ? { course } : {}),
    ...(trimmedLink ? { link: trimmedLink } : {}),
  };
}

const withId = (id: unknown) => (todo: unknown): todo is StoredRecord => isStoredRecord(todo) && todo.id === id;

export function toggled(todos: unknown[], id: unknown): unknown[] {
  return todos.map((todo) => (withId(id)(todo) ? { ...todo, done: todo.done !== true } : todo));
}

export function without(todos: unknown[], id: unknown): unknown[] {
  return todos.filter((todo) => !withId(id)(todo));
}

const EDITED: Array<[field: keyof TodoFields, trim: boolean]> = [
  ['text', true],
  ['dueDate', false],
  ['course', true],
  ['link', true],
];

// The dialog's text, date, course and link over the to-do as the list holds it now; an empty one but the
// text is left out, and a field still holding a value that is not text (untouched) stays as it is.
export function edited(todos: unknown[], copy: StoredRecord): unknown[] {
  return todos.map((todo) => {
    if (!withId(copy.id)(todo)) return todo;
    const next: StoredRecord = { ...todo };
    for (const [field, trim] of EDITED) {
      const value = copy[field];
      if (value !== undefined && typeof value !== 'string') continue;
      const text = trim ? (value ?? '').trim() : (value ?? '');
      if (text === '' && field !== 'text') delete next[field];
      else next[field] = text;
    }
    return next;
  });
}
