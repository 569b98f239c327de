// The month on show as cells of a seven-column grid, Sunday first.
import { toDateKey } from '../../shared/data/dates';
import { textOf, type StoredRecord } from '../../shared/data/storedFields';

export type DayCell = { day: number; key: string };
// null: an empty cell before the 1st or after the last day.
export type MonthCell = DayCell | null;

export const WEEKDAY_HEADS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

// Each day by its own year, month and day, so a day whose midnight is skipped keeps its key.
export function monthCells(year: number, month: number): MonthCell[] {
  const blanks = new Date(year, month, 1).getDay();
  const days = new Date(year, month + 1, 0).getDate();
  const cells: MonthCell[] = Array.from({ length: blanks }, () => null);
  for (let day = 1; day <= days; day++) cells.push({ day, key: toDateKey(new Date(year, month, day)) });
  while (cells.length % 7 !== 0) cells.push(null);
  return cells;
}

export const previousMonth = (cursor: Date) => new Date(cursor.getFullYear(), cursor.getMonth() - 1, 1);
export const nextMonth = (cursor: Date) => new Date(cursor.getFullYear(), cursor.getMonth() + 1, 1);

// Events by their exact date text, each day in file order; a date that is not text has no day.
export function eventsByDay(events: StoredRecord[]): Map<string, StoredRecord[]> {
  const days = new Map<string, StoredRecord[]>();
  for (const event of events) {
    const date = textOf(event.date);
    if (date === undefined) continue;
    const day = days.get(date);
    if (day) day.push(event);
    else days.set(date, [event]);
  }
  return days;
}
