// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { toDateKey } from '../../shared/data/dates';
import type { StoredRecord } from '../../shared/data/storedFields';
import { inTimeZone } from '../../shared/testing/timeZone';
import {
  agenda,
  completion,
  courseRows,
  distanceLabel,
  dueThisWeek,
  monthEvents,
  remainingNote,
  typeCounts,
  typeRows,
  weekCells,
} from './dashboardFigures';

const todo = (fields: StoredRecord = {}): StoredRecord => ({ id: 't', text: 'task', done: false, ...fields });
const event = (fields: StoredRecord = {}): StoredRecord => ({ id: 'e', title: 'event', date: '', ...fields });
const times = <T>(n: number, make: (i: number) => T) => Array.from({ length: n }, (_, i) => make(i));

describe('completion', () => {
  test.each([
    [0, 0, 0],
    [3, 4, 75],
    [1, 3, 33],
    [2, 3, 67],
    [1, 8, 13],
    [4, 4, 100],
  ])('%i of %i done is %i %%', (done, all, percent) => {
    expect(completion(times(all, (i) => todo({ done: i < done })))).toBe(percent);
  });

  test('only true counts as done', () => {
    expect(completion([todo({ done: 'yes' }), todo({ done: 1 }), todo({ done: undefined }), todo({ done: true })])).toBe(25);
  });

  test.each([
    [0, 0, 'all caught up'],
    [0, 3, 'all caught up'],
    [2, 5, 'of 5 tasks'],
  ])('the Remaining note for %i open of %i', (open, all, note) => {
    expect(remainingNote(open, all)).toBe(note);
  });
});

describe('in Berlin, around the end of summer time (31 October 2027)', () => {
  inTimeZone('Europe/Berlin');
  const today = () => new Date(2027, 9, 29);

  test.each([
    ['2027-10-28', false],
    ['2027-10-29', true],
    ['2027-10-31', true],
    ['2027-11-05', true],
    ['2027-11-06', false],
    ['', false],
    ['soon', false],
  ])('a to-do due %j counts as due this week: %s', (dueDate, counts) => {
    expect(dueThisWeek([todo({ dueDate })], today())).toBe(counts ? 1 : 0);
  });

  test('done to-dos, missing and non-text dates do not count as due this week', () => {
    expect(dueThisWeek([todo({ dueDate: '2027-10-30', done: true }), todo(), todo({ dueDate: 20271030 })], today())).toBe(0);
  });

  test('the week strip runs from the 29th to the 4th with the 31st once', () => {
    const cells = weekCells([], [], today(), 'en-US');
    expect(cells.map((cell) => cell.key)).toEqual([
      '2027-10-29',
      '2027-10-30',
      '2027-10-31',
      '2027-11-01',
      '2027-11-02',
      '2027-11-03',
      '2027-11-04',
    ]);
    expect(cells.map((cell) => cell.label)).toEqual(['Today', 'Sat', 'Sun', 'Mon', 'Tue', 'Wed', 'Thu']);
    expect(cells.map((cell) => cell.dayOfMonth)).toEqual([29, 30, 31, 1, 2, 3, 4]);
    expect(cells.map((cell) => cell.isToday)).toEqual([true, false, false, false, false, false, false]);
  });

  test("a week cell holds the day's events in file order and counts its open to-dos", () => {
    const events = [
      ...times(5, (i) => event({ id: `e${i}`, date: '2027-10-31' })),
      event({ id: 'other day', date: '2027-11-01' }),
      event({ id: 'not text', date: 20271031 }),
    ];
    const todos = [
      todo({ dueDate: '2027-10-31' }),
      todo({ dueDate: '2027-10-31' }),
      todo({ dueDate: '2027-10-31', done: true }),
      todo({ dueDate: '2027-11-05' }),
    ];
    const sunday = weekCells(events, todos, today(), 'en-US')[2];
    expect(sunday.events.map((e) => e.id)).toEqual(['e0', 'e1', 'e2', 'e3', 'e4']);
    expect(sunday.todosDue).toBe(2);
    expect(weekCells(events, todos, today()).some((cell) => cell.key === '2027-11-05')).toBe(false);
  });

  test('distances keep the rounding across the long day', () => {
    expect(['2027-10-29', '2027-10-30', '2027-10-31', '2027-11-01', '2027-11-28'].map((d) => distanceLabel(d, today()))).toEqual([
      'today',
      'tomorrow',
      'in 2d',
      'in 3d',
      'in 30d',
    ]);
  });
});

describe('in Santiago, whose midnight of 6 September 2026 is skipped', () => {
  inTimeZone('America/Santiago');
  const today = () => new Date(2026, 8, 4);

  test('the zone skips that midnight', () => {
    expect(new Date(2026, 8, 6).getHours()).toBe(1);
  });

  test('the week strip holds each day once and today stays first', () => {
    const cells = weekCells([], [], today(), 'en-US');
    expect(cells.map((cell) => cell.key)).toEqual([
      '2026-09-04',
      '2026-09-05',
      '2026-09-06',
      '2026-09-07',
      '2026-09-08',
      '2026-09-09',
      '2026-09-10',
    ]);
    expect(cells.map((cell) => cell.label)).toEqual(['Today', 'Sat', 'Sun', 'Mon', 'Tue', 'Wed', 'Thu']);
  });

  test('a week strip that starts on the skipped day', () => {
    const cells = weekCells([], [], new Date(2026, 8, 6), 'en-US');
    expect(cells.map((cell) => cell.key)).toEqual([
      '2026-09-06',
      '2026-09-07',
      '2026-09-08',
      '2026-09-09',
      '2026-09-10',
      '2026-09-11',
      '2026-09-12',
    ]);
  });

  test.each([
    ['2026-09-06', 'in 2d', true],
    ['2026-09-11', 'in 7d', true],
    ['2026-09-12', 'in 8d', false],
  ])('%s is %s away and due this week: %s', (dueDate, label, counts) => {
    expect(distanceLabel(dueDate, today())).toBe(label);
    expect(dueThisWeek([todo({ dueDate })], today())).toBe(counts ? 1 : 0);
  });
});

describe('the month', () => {
  const todayKey = '2026-05-14';

  test("the month's events are those whose date starts with the month, in file order", () => {
    const events = [
      event({ id: 'a', date: '2026-05-31' }),
      event({ id: 'b', date: '2026-06-01' }),
      event({ id: 'c', date: '2026-05-01' }),
      event({ id: 'd', date: 202605 }),
      event({ id: 'e' }),
    ];
    expect(monthEvents(events, todayKey).map((e) => e.id)).toEqual(['a', 'c']);
  });

  test('the largest count may belong to a tag without a row', () => {
    const events = [
      ...times(3, () => event({ type: 'exam' })),
      event({ type: 'quiz' }),
      ...times(6, () => event({ type: 'lab' })),
    ];
    const counts = typeCounts(events);
    expect([...counts]).toEqual([
      ['exam', 3],
      ['quiz', 1],
      ['lab', 6],
    ]);
    expect(typeRows(counts)).toEqual([
      { label: 'exam', count: 3, percent: 50 },
      { label: 'quiz', count: 1, percent: (1 / 6) * 100 },
    ]);
  });

  test('a missing type counts as other, a non-text type not at all, and any tag under its own name', () => {
    const counts = typeCounts([
      event(),
      event({ type: 'constructor' }),
      event({ type: '__proto__' }),
      event({ type: '__proto__' }),
      event({ type: 7 }),
      event({ type: null }),
      event({ type: 'Exam' }),
    ]);
    expect([...counts]).toEqual([
      ['other', 1],
      ['constructor', 1],
      ['__proto__', 2],
      ['Exam', 1],
    ]);
    expect(typeRows(counts)).toEqual([{ label: 'other', count: 1, percent: 50 }]);
  });

  test('no events give no rows', () => {
    expect(typeRows(typeCounts([]))).toEqual([]);
  });
});

describe('course rows', () => {
  test('names are trimmed, an empty or missing course is Uncategorized, and a non-text one is skipped', () => {
    const rows = courseRows([
      todo({ course: 'Biology' }),
      todo({ course: '  Biology\t' }),
      todo(),
      todo({ course: 'Biology' }),
      todo({ course: ' ' }),
      todo({ course: 12 }),
      todo({ course: 'constructor' }),
    ]);
    expect(rows).toEqual([
      { label: 'Biology', count: 3, percent: 100 },
      { label: 'Uncategorized', count: 2, percent: (2 / 3) * 100 },
      { label: 'constructor', count: 1, percent: (1 / 3) * 100 },
    ]);
  });

  test('largest first, ties in order of first appearance, six at most', () => {
    const courses = ['G', 'A', 'B', 'C', 'D', 'E', 'F', 'B', 'F'];
    const rows = courseRows(courses.map((course) => todo({ course })));
    expect(rows.map((row) => [row.label, row.count])).toEqual([
      ['B', 2],
      ['F', 2],
      ['G', 1],
      ['A', 1],
      ['C', 1],
      ['D', 1],
    ]);
  });
});

describe('the agenda', () => {
  const todayKey = '2026-05-14';

  test('events before to-dos of the same day, by date, without the past, done or undated', () => {
    const items = agenda(
      [
        event({ id: 'e-late', date: '2026-05-20', type: 'exam', course: 'Chem' }),
        event({ id: 'e-today', date: todayKey }),
        event({ id: 'e-past', date: '2026-05-13' }),
        event({ id: 'e-none' }),
      ],
      [
        todo({ id: 't-today', dueDate: todayKey, text: 'Read' }),
        todo({ id: 't-early', dueDate: '2026-05-15' }),
        todo({ id: 't-done', dueDate: '2026-05-15', done: true }),
        todo({ id: 't-empty', dueDate: '' }),
        todo({ id: 't-past', dueDate: '2026-05-01' }),
      ],
      todayKey,
    );
    expect(items.map((item) => [item.id, item.kind, item.date])).toEqual([
      ['e-today', 'event', todayKey],
      ['t-today', 'todo', todayKey],
      ['t-early', 'todo', '2026-05-15'],
      ['e-late', 'event', '2026-05-20'],
    ]);
    expect(items[3]).toEqual({ id: 'e-late', title: 'event', date: '2026-05-20', kind: 'event', type: 'exam', course: 'Chem' });
    expect(items[1].title).toBe('Read');
  });

  test('nine upcoming items are cut to the first eight by date', () => {
    const events = times(9, (i) => event({ id: `e${i}`, date: `2026-06-${String(9 - i).padStart(2, '0')}` }));
    expect(agenda(events, [], todayKey).map((item) => item.id)).toEqual(['e8', 'e7', 'e6', 'e5', 'e4', 'e3', 'e2', 'e1']);
  });

  test('fields that are not text are shown as their JSON text', () => {
    const [item] = agenda([event({ date: '2026-06-01', title: { en: 'Exam' }, course: 5 })], [], todayKey);
    expect([item.title, item.course]).toEqual(['{"en":"Exam"}', '5']);
  });

  test('a date that is no valid day is listed and labelled as stored', () => {
    const today = new Date(2026, 4, 14);
    const items = agenda([event({ date: 'soon' })], [], todayKey);
    expect(items.map((item) => distanceLabel(item.date, today))).toEqual(['soon']);
    expect(toDateKey(today)).toBe(todayKey);
  });
});
