import type { CalendarEvent, EventType } from '../../shared/data/records';

// The add form's values; date, course, type and the box stay for the next event.
export type EventDraft = {
  title: string;
  date: string;
  course: string;
  type: EventType;
  notes: string;
  addToTodo: boolean;
};

export const firstDraft = (date: string): EventDraft => ({
  title: '',
  date,
  course: '',
  type: 'assignment',
  notes: '',
  addToTodo: true,
});

export function eventFromDraft(draft: EventDraft): CalendarEvent {
  const { title, date, course, type, notes } = draft;
  return { id: crypto.randomUUID(), title, date, course, type, notes };
}
