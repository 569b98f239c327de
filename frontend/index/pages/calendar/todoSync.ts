// The to-do that the Calendar keeps in step with an event it was made with.
import type { CalendarEvent, TodoItem } from '../../shared/data/records';
import { isStoredRecord, type StoredRecord } from '../../shared/data/storedFields';
import { isSingleUrl } from './isSingleUrl';

// The to-do added with a new event: the title as its text, the date as due date, the notes as link when
// they are one web address.
export function todoFromEvent(event: CalendarEvent & { todoId: string }): TodoItem {
  const notes = event.notes ?? '';
  return {
    id: event.todoId,
    text: event.title,
    done: false,
    dueDate: event.date,
    ...(event.course ? { course: event.course } : {}),
    ...(isSingleUrl(notes) ? { link: notes.trim() } : {}),
    sourceEventId: event.id,
  };
}

// A to-do belongs to an event when it is the event's `todoId` or names the event as its source.
export function belongsTo(todo: unknown, event: StoredRecord): todo is StoredRecord {
  if (!isStoredRecord(todo)) return false;
  return (todo.id !== undefined && todo.id === event.todoId) || (todo.sourceEventId !== undefined && todo.sourceEventId === event.id);
}

// The event's title, date and course carried over to its to-dos; every other key of theirs stays.
export function withEventChanges(todos: unknown[], event: StoredRecord): unknown[] {
  return todos.map((todo) => {
    if (!belongsTo(todo, event)) return todo;
    const next: StoredRecord = { ...todo, text: event.title, dueDate: event.date, course: event.course };
    if (event.course === undefined || event.course === '') delete next.course;
    return next;
  });
}

export function withoutEventTodos(todos: unknown[], event: StoredRecord): unknown[] {
  return todos.filter((todo) => !belongsTo(todo, event));
}
