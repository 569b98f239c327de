// The Dashboard's figures, derived from the calendar and to-do lists as read. Records of another shape are
// skipped where a figure counts or groups by text.
import { addCalendarDays, daysFromToday, toDateKey } from '../../shared/data/dates';
import { EVENT_TYPES, type EventType } from '../../shared/data/records';
import { shownText, textOf, type StoredRecord } from '../../shared/data/storedFields';

export type AgendaItem = {
  id: unknown;
  title: string;
  date: string;
  kind: 'event' | 'todo';
  type?: unknown;
  course: string;
};

export type WeekCell = {
  key: string;
  label: string;
  dayOfMonth: number;
  isToday: boolean;
  events: StoredRecord[];
  todosDue: number;
};

export type CountRow = { label: string; count: number; percent: number };

export const AGENDA_LENGTH = 8;
const COURSE_ROWS = 6;

export const isOpen = (todo: StoredRecord) => todo.done !== true;

// Done to-dos per hundred, rounded half up; 0 without to-dos.
export function completion(todos: StoredRecord[]): number {
  if (todos.length === 0) return 0;
  const done = todos.filter((todo) => !isOpen(todo)).length;
  return Math.round((done / todos.length) * 100);
}

export function remainingNote(open: number, all: number): string {
  return open === 0 ? 'all caught up' : `of ${all} tasks`;
}

// Open to-dos due today or in the seven days after it.
export function dueThisWeek(todos: StoredRecord[], today: Date): number {
  return todos.filter((todo) => {
    const due = textOf(todo.dueDate);
    if (!isOpen(todo) || !due) return false;
    const n = daysFromToday(due, today);
    return n >= 0 && n <= 7;
  }).length;
}

// The events of the month that todayKey falls in, in file order.
export function monthEvents(events: StoredRecord[], todayKey: string): StoredRecord[] {
  const month = todayKey.slice(0, 7);
  return events.filter((event) => textOf(event.date)?.startsWith(month));
}

// Counts by a text key; records whose key is none are skipped. Keys keep the order of first appearance.
function countBy(records: StoredRecord[], keyOf: (record: StoredRecord) => string | undefined): Map<string, number> {
  const counts = new Map<string, number>();
  for (const record of records) {
    const key = keyOf(record);
    if (key !== undefined) counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return counts;
}

// Events by tag, a missing `type` as "other", any other tag under its own name.
export function typeCounts(events: StoredRecord[]): Map<string, number> {
  return countBy(events, (event) => (event.type === undefined ? 'other' : textOf(event.type)));
}

// A row for each of the five tags that occurs, scaled to the largest count of all tags, the others included.
export function typeRows(counts: Map<string, number>): Array<CountRow & { label: EventType }> {
  const largest = Math.max(1, ...counts.values());
  return EVENT_TYPES.filter((tag) => (counts.get(tag) ?? 0) > 0).map((tag) => {
    const count = counts.get(tag)!;
    return { label: tag, count, percent: (count / largest) * 100 };
  });
}

// The six courses with most records, trimmed; an empty or missing course is "Uncategorized".
export function courseRows(records: StoredRecord[]): CountRow[] {
  const counts = countBy(records, ({ course }) => {
    if (course === undefined) return 'Uncategorized';
    if (typeof course !== 'string') return undefined;
    return course.trim() || 'Uncategorized';
  });
  const rows = [...counts].sort((a, b) => b[1] - a[1]).slice(0, COURSE_ROWS);
  const largest = rows.length ? rows[0][1] : 1;
  return rows.map(([label, count]) => ({ label, count, percent: (count / largest) * 100 }));
}

// Events from today on, then open dated to-dos from today on, by date (stable), the first eight.
export function agenda(events: StoredRecord[], todos: StoredRecord[], todayKey: string): AgendaItem[] {
  const items: AgendaItem[] = [];
  for (const event of events) {
    const date = textOf(event.date);
    if (date === undefined || date < todayKey) continue;
    items.push({ id: event.id, title: shownText(event.title), date, kind: 'event', type: event.type, course: shownText(event.course) });
  }
  for (const todo of todos) {
    const date = textOf(todo.dueDate);
    if (!isOpen(todo) || !date || date < todayKey) continue;
    items.push({ id: todo.id, title: shownText(todo.text), date, kind: 'todo', course: shownText(todo.course) });
  }
  return items.sort((a, b) => a.date.localeCompare(b.date)).slice(0, AGENDA_LENGTH);
}

// "today", "tomorrow", "in 5d"; a date that is no valid day as it is stored.
export function distanceLabel(date: string, today: Date): string {
  const n = daysFromToday(date, today);
  if (Number.isNaN(n)) return date;
  if (n === 0) return 'today';
  if (n === 1) return 'tomorrow';
  return `in ${n}d`;
}

// Today and the six days after it, each reached by whole calendar days.
export function weekCells(events: StoredRecord[], todos: StoredRecord[], today: Date, locale?: string): WeekCell[] {
  return Array.from({ length: 7 }, (_, i) => {
    const day = addCalendarDays(today, i);
    const key = toDateKey(day);
    return {
      key,
      label: i === 0 ? 'Today' : day.toLocaleDateString(locale, { weekday: 'short' }),
      dayOfMonth: day.getDate(),
      isToday: i === 0,
      events: events.filter((event) => event.date === key),
      todosDue: todos.filter((todo) => isOpen(todo) && todo.dueDate === key).length,
    };
  });
}
