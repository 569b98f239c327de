// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { toDateKey } from '../../shared/data/dates';
import { inTimeZone } from '../../shared/testing/timeZone';
import { eventsByDay, monthCells, nextMonth, previousMonth } from './monthGrid';

const rows = (year: number, month: number) => monthCells(year, month).length / 7;
const days = (year: number, month: number) => monthCells(year, month).filter((cell) => cell !== null);

describe.each(['Europe/Berlin', 'America/Santiago'])('month grids in %s', (zone) => {
  inTimeZone(zone);

  test.each([
    [2026, 1, 4, 0, 28],
    [2026, 7, 6, 6, 31],
    [2027, 9, 6, 5, 31],
    [2027, 2, 5, 1, 31],
    [2026, 8, 5, 2, 30],
    [2028, 1, 5, 2, 29],
  ])('%i-%i fills %i rows after %i blanks with %i days', (year, month, rowCount, blanks, dayCount) => {
    const cells = monthCells(year, month);
    expect(rows(year, month)).toBe(rowCount);
    expect(cells.findIndex((cell) => cell !== null)).toBe(blanks);
    expect(days(year, month).map((cell) => cell.day)).toEqual(Array.from({ length: dayCount }, (_, i) => i + 1));
  });

  test('every key is the day it labels, across the change of clocks', () => {
    for (const [year, month] of [
      [2027, 2],
      [2027, 9],
      [2026, 8],
      [2026, 3],
    ]) {
      const keys = days(year, month).map((cell) => cell.key);
      const mm = String(month + 1).padStart(2, '0');
      expect(keys).toEqual(keys.map((_, i) => `${year}-${mm}-${String(i + 1).padStart(2, '0')}`));
    }
  });
});

describe('month steps', () => {
  test.each([
    [new Date(2026, 0, 31), 'back', '2025-12-01'],
    [new Date(2026, 11, 15), 'forward', '2027-01-01'],
    [new Date(2026, 2, 31), 'back', '2026-02-01'],
    [new Date(2026, 0, 31), 'forward', '2026-02-01'],
  ])('from %s %s lands on %s', (cursor, way, key) => {
    expect(toDateKey(way === 'back' ? previousMonth(cursor) : nextMonth(cursor))).toBe(key);
  });
});

test('events are grouped by their exact date text in file order', () => {
  const days = eventsByDay([
    { id: 'a', date: '2026-05-01' },
    { id: 'b', date: '2026-5-1' },
    { id: 'c', date: '2026-05-01' },
    { id: 'd', date: 20260501 },
    { id: 'e' },
    { id: 'f', date: 'constructor' },
  ]);
  expect([...days].map(([date, events]) => [date, events.map((e) => e.id)])).toEqual([
    ['2026-05-01', ['a', 'c']],
    ['2026-5-1', ['b']],
    ['constructor', ['f']],
  ]);
});
