import { expect, test } from 'vitest';
import { EVENT_TYPES, EVENT_TYPE_COLORS } from './records';

test('every event type has its colour variable, in the listed order', () => {
  expect(EVENT_TYPES).toEqual(['assignment', 'exam', 'quiz', 'class', 'other']);
  expect(EVENT_TYPES.map((t) => EVENT_TYPE_COLORS[t])).toEqual([
    'var(--assignment)',
    'var(--exam)',
    'var(--quiz)',
    'var(--class)',
    'var(--other)',
  ]);
});
