// The To-Do list in display order and in groups by due date, relative to today.
import { daysFromToday } from '../../shared/data/dates';
import { shownText, textOf, type StoredRecord } from '../../shared/data/storedFields';

export type TodoGroupKey = 'overdue' | 'today' | 'tomorrow' | 'week' | 'later' | 'someday' | 'done';
export type TodoGroup = { key: TodoGroupKey; label: string; items: StoredRecord[] };

const GROUP_LABELS: Array<[TodoGroupKey, string]> = [
  ['overdue', 'Overdue'],
  ['today', 'Today'],
  ['tomorrow', 'Tomorrow'],
  ['week', 'This Week'],
  ['later', 'Later'],
  ['someday', 'No Due Date'],
  ['done', 'Done'],
];

// After every real date; an empty `dueDate` is not missing and comes first.
const MISSING_DUE = '9999';

export const isDone = (todo: StoredRecord) => todo.done === true;

// A due date that is not text counts as no valid date.
export function groupOf(todo: StoredRecord, today: Date): TodoGroupKey {
  if (isDone(todo)) return 'done';
  if (todo.dueDate === undefined || todo.dueDate === '') return 'someday';
  const due = textOf(todo.dueDate);
  const n = due === undefined ? NaN : daysFromToday(due, today);
  if (Number.isNaN(n)) return 'later';
  if (n < 0) return 'overdue';
  if (n === 0) return 'today';
  if (n === 1) return 'tomorrow';
  return n <= 7 ? 'week' : 'later';
}

// Open before done; then by the due date as locale text; equal ones keep their file order.
export function displayOrder(todos: StoredRecord[]): StoredRecord[] {
  const dueText = (todo: StoredRecord) => (todo.dueDate === undefined ? MISSING_DUE : shownText(todo.dueDate));
  return [...todos].sort((a, b) => Number(isDone(a)) - Number(isDone(b)) || dueText(a).localeCompare(dueText(b)));
}

// The groups that hold a to-do, in their fixed order, each in display order.
export function todoGroups(todos: StoredRecord[], today: Date): TodoGroup[] {
  const sorted = displayOrder(todos);
  return GROUP_LABELS.map(([key, label]) => ({ key, label, items: sorted.filter((todo) => groupOf(todo, today) === key) })).filter(
    (group) => group.items.length > 0,
  );
}

export function todoSubtitle(openCount: number): string {
  if (openCount === 0) return 'All caught up';
  return `${openCount} thing${openCount === 1 ? '' : 's'} left`;
}
