// The records of the data folder's files, as the views write them. Other programs may add keys or leave
// optional ones out; the views keep unknown keys when they rewrite a record.

export type DataName = 'calendar' | 'todos' | 'quicklinks' | 'study';

export type EventType = 'assignment' | 'exam' | 'quiz' | 'class' | 'other';

// In the order the views list them.
export const EVENT_TYPES: EventType[] = ['assignment', 'exam', 'quiz', 'class', 'other'];

// The shared style sheet defines the variables; skins leave them unchanged.
export const EVENT_TYPE_COLORS: Record<EventType, string> = {
  assignment: 'var(--assignment)',
  exam: 'var(--exam)',
  quiz: 'var(--quiz)',
  class: 'var(--class)',
  other: 'var(--other)',
};

export function isEventType(tag: unknown): tag is EventType {
  return (EVENT_TYPES as unknown[]).includes(tag);
}

// A stored tag's colour: one of the five by its own, anything else (missing, unknown, not text) as `other`.
export function eventTypeColor(tag: unknown): string {
  return EVENT_TYPE_COLORS[isEventType(tag) ? tag : 'other'];
}

// One element of calendar.json. A missing `type` counts as "other"; any other tag is kept as it is.
export type CalendarEvent = {
  id: string;
  title: string;
  date: string;
  course?: string;
  type?: string;
  notes?: string;
  todoId?: string;
  [key: string]: unknown;
};

// One element of todos.json. A missing `done` counts as not done.
export type TodoItem = {
  id: string;
  text: string;
  done?: boolean;
  dueDate?: string;
  course?: string;
  link?: string;
  sourceEventId?: string;
  [key: string]: unknown;
};

// One element of quicklinks.json; the Quick links card writes exactly these keys.
export type QuickLink = { id: string; label: string; url: string };
