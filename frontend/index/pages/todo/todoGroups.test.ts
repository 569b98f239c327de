// @vitest-environment node
import { describe, expect, test } from 'vitest';
import type { StoredRecord } from '../../shared/data/storedFields';
import { inTimeZone } from '../../shared/testing/timeZone';
import { displayOrder, groupOf, todoGroups, todoSubtitle } from './todoGroups';

const todo = (id: string, fields: StoredRecord = {}): StoredRecord => ({ id, text: id, done: false, ...fields });

describe.each([
  ['Europe/Berlin', [2027, 9, 29], ['2027-10-28', '2027-10-29', '2027-10-30', '2027-10-31', '2027-11-05', '2027-11-06']],
  ['America/Santiago', [2026, 8, 5], ['2026-09-04', '2026-09-05', '2026-09-06', '2026-09-07', '2026-09-12', '2026-09-13']],
])('groups in %s', (zone, [year, month, day], [yesterday, today, tomorrow, inTwo, inSeven, inEight]) => {
  inTimeZone(zone);
  const now = () => new Date(year, month, day);

  test.each([
    [{ dueDate: yesterday }, 'overdue'],
    [{ dueDate: today }, 'today'],
    [{ dueDate: tomorrow }, 'tomorrow'],
    [{ dueDate: inTwo }, 'week'],
    [{ dueDate: inSeven }, 'week'],
    [{ dueDate: inEight }, 'later'],
    [{ dueDate: 'next week' }, 'later'],
    [{ dueDate: 20270101 }, 'later'],
    [{ dueDate: null }, 'later'],
    [{}, 'someday'],
    [{ dueDate: '' }, 'someday'],
    [{ dueDate: yesterday, done: true }, 'done'],
    [{ done: true }, 'done'],
    [{ dueDate: today, done: 'true' }, 'today'],
  ])('%j falls in %s', (fields, group) => {
    expect(groupOf(todo('t', fields), now())).toBe(group);
  });
});

describe('display order and groups', () => {
  inTimeZone('Europe/Berlin');
  const today = () => new Date(2027, 9, 29);

  test('open before done, by date, the empty date first and the missing one last, ties in file order', () => {
    const todos = [
      todo('done-early', { dueDate: '2027-01-01', done: true }),
      todo('missing'),
      todo('late', { dueDate: '2027-12-01' }),
      todo('same-1', { dueDate: '2027-11-01' }),
      todo('empty', { dueDate: '' }),
      todo('same-2', { dueDate: '2027-11-01' }),
      todo('done-missing', { done: true }),
      todo('missing-2'),
    ];
    expect(displayOrder(todos).map((t) => t.id)).toEqual([
      'empty',
      'same-1',
      'same-2',
      'late',
      'missing',
      'missing-2',
      'done-early',
      'done-missing',
    ]);
  });

  test('groups in their fixed order, without the empty ones', () => {
    const groups = todoGroups(
      [
        todo('someday'),
        todo('done', { done: true, dueDate: '2027-10-29' }),
        todo('later', { dueDate: '2028-01-01' }),
        todo('overdue', { dueDate: '2027-10-01' }),
        todo('today', { dueDate: '2027-10-29' }),
        todo('empty', { dueDate: '' }),
      ],
      today(),
    );
    expect(groups.map((group) => [group.key, group.label, group.items.map((t) => t.id)])).toEqual([
      ['overdue', 'Overdue', ['overdue']],
      ['today', 'Today', ['today']],
      ['later', 'Later', ['later']],
      ['someday', 'No Due Date', ['empty', 'someday']],
      ['done', 'Done', ['done']],
    ]);
  });

  test('no to-dos, no groups', () => {
    expect(todoGroups([], today())).toEqual([]);
  });
});

test.each([
  [0, 'All caught up'],
  [1, '1 thing left'],
  [2, '2 things left'],
  [11, '11 things left'],
])('the subtitle for %i open is %j', (open, subtitle) => {
  expect(todoSubtitle(open)).toBe(subtitle);
});
