// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { isSingleUrl } from './isSingleUrl';
import { belongsTo, todoFromEvent, withEventChanges, withoutEventTodos } from './todoSync';

test.each([
  ['https://example.com', true],
  ['  http://example.com/a?b=c  ', true],
  ['HTTPS://EXAMPLE.COM', true],
  ['\nhttps://x\t', true],
  ['https://', false],
  ['https:// example.com', false],
  ['https://example.com and more', false],
  ['example.com', false],
  ['ftp://example.com', false],
  ['mailto:me@example.com', false],
  ['', false],
  ['   ', false],
  ['read https://example.com', false],
])('isSingleUrl(%j) is %s', (text, single) => {
  expect(isSingleUrl(text)).toBe(single);
});

describe('the to-do made with an event', () => {
  const event = { id: 'e1', title: '  Lab report ', date: '2026-05-20', course: '', type: 'assignment', notes: ' https://lms.example.edu/lab ', todoId: 't1' };

  test('takes the title as typed, the date, the trimmed address, and no empty course', () => {
    expect(todoFromEvent(event)).toEqual({
      id: 't1',
      text: '  Lab report ',
      done: false,
      dueDate: '2026-05-20',
      link: 'https://lms.example.edu/lab',
      sourceEventId: 'e1',
    });
  });

  test.each(['two words', 'lms.example.edu/lab', ''])('notes %j give no link', (notes) => {
    expect(todoFromEvent({ ...event, notes, course: 'Chem' })).toEqual({
      id: 't1',
      text: '  Lab report ',
      done: false,
      dueDate: '2026-05-20',
      course: 'Chem',
      sourceEventId: 'e1',
    });
  });

  test('an event cleared of its date still gives its to-do a due date', () => {
    expect(todoFromEvent({ ...event, date: '' }).dueDate).toBe('');
  });
});

describe('to-dos belonging to an event', () => {
  const event = { id: 'e1', title: 'Exam', date: '2026-06-02', todoId: 't1' };
  const todos = [
    { id: 't1', text: 'old', done: true, dueDate: '2026-06-01', course: 'Chem', link: 'https://x', extra: [1] },
    { id: 't2', text: 'by source', sourceEventId: 'e1', course: 'Chem' },
    { id: 't3', text: 'unrelated', course: 'Chem' },
    'not a record',
    { text: 'no id' },
  ];

  test('by id or by source, never by two missing keys', () => {
    expect(todos.map((todo) => belongsTo(todo, event))).toEqual([true, true, false, false, false]);
    expect(belongsTo({ text: 'no id' }, { title: 'no ids either' })).toBe(false);
  });

  test('take the title, the date and the course; every other key stays', () => {
    expect(withEventChanges(todos, { ...event, course: 'Bio' })).toEqual([
      { id: 't1', text: 'Exam', done: true, dueDate: '2026-06-02', course: 'Bio', link: 'https://x', extra: [1] },
      { id: 't2', text: 'Exam', sourceEventId: 'e1', dueDate: '2026-06-02', course: 'Bio' },
      todos[2],
      'not a record',
      todos[4],
    ]);
  });

  test.each([[{ course: '' }], [{}]])('lose their course when the event has none (%j)', (course) => {
    const [first, second] = withEventChanges(todos, { ...event, ...course }) as Record<string, unknown>[];
    expect('course' in first).toBe(false);
    expect('course' in second).toBe(false);
  });

  test('are removed with it, and nothing else is', () => {
    expect(withoutEventTodos(todos, event)).toEqual([todos[2], 'not a record', todos[4]]);
  });
});
