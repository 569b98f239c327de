// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { edited, newTodo, toggled, without } from './todoChanges';

describe('a new to-do', () => {
  test('keeps the text as typed, trims the link and leaves empty fields out', () => {
    const todo = newTodo({ text: '  Read ch. 3 ', dueDate: '2026-05-20', course: ' Bio ', link: '  https://x.example/a  ' });
    expect(todo).toEqual({ id: todo.id, text: '  Read ch. 3 ', done: false, dueDate: '2026-05-20', course: ' Bio ', link: 'https://x.example/a' });
    expect(todo.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  test('with only a text holds id, text and done', () => {
    expect(Object.keys(newTodo({ text: 'x', dueDate: '', course: '', link: '   ' })).sort()).toEqual(['done', 'id', 'text']);
  });
});

describe('changes by id', () => {
  const first = { id: 'a', text: 'A', done: true, sourceEventId: 'e1', extra: { keep: 1 } };
  const list: unknown[] = [
    first,
    { id: 'b', text: 'B' },
    42,
    null,
    { id: 'c', text: 'C', done: 'yes' },
  ];

  test('toggling flips done and keeps every other key and element', () => {
    expect(toggled(list, 'a')).toEqual([{ ...first, done: false }, ...list.slice(1)]);
    expect(toggled(list, 'b')[1]).toEqual({ id: 'b', text: 'B', done: true });
    expect(toggled(list, 'c')[4]).toEqual({ id: 'c', text: 'C', done: true });
  });

  test('deleting drops only that id', () => {
    expect(without(list, 'b')).toEqual([first, 42, null, list[4]]);
  });

  test('an edit trims text, course and link, clears empty ones and keeps done, the source and other keys', () => {
    const current = [{ id: 'a', text: 'old', done: true, dueDate: '2026-01-01', course: 'Bio', link: 'https://old', sourceEventId: 'e1', extra: 1 }];
    const copy = { id: 'a', text: '  new  ', done: false, dueDate: '', course: '   ', link: ' https://new ', sourceEventId: 'other' };
    expect(edited(current, copy)).toEqual([{ id: 'a', text: 'new', done: true, link: 'https://new', sourceEventId: 'e1', extra: 1 }]);
  });

  test('fields the dialog left holding a value that is not text stay as they are', () => {
    const current = [{ id: 'a', text: 'A', dueDate: 20260101, course: ['x'] }];
    expect(edited(current, { ...current[0], text: 'A2' })).toEqual([{ id: 'a', text: 'A2', dueDate: 20260101, course: ['x'] }]);
  });

  test('a missing field in the copy leaves the key out', () => {
    expect(edited([{ id: 'a', text: 'A', course: 'Bio' }], { id: 'a', text: 'A' })).toEqual([{ id: 'a', text: 'A' }]);
  });
});
