// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { effectiveOrder, orderAfterAdding, orderAfterMoving, orderAfterRemoving } from './aiOrder';

const keyed = (...ids: string[]) => Object.fromEntries(ids.map((id) => [id, true]));

describe('effectiveOrder', () => {
  test.each([
    { name: 'no order: the default order', aiOrder: [], keys: keyed('groq', 'gemini'), want: ['gemini', 'groq'] },
    { name: 'stored order first', aiOrder: ['groq', 'gemini'], keys: keyed('groq', 'gemini'), want: ['groq', 'gemini'] },
    {
      name: 'keyed services the order does not name go after it, in the default order',
      aiOrder: ['mistral'],
      keys: keyed('mistral', 'groq', 'gemini'),
      want: ['mistral', 'gemini', 'groq'],
    },
    { name: 'a service whose key was removed is left out', aiOrder: ['groq', 'gemini'], keys: { groq: false, gemini: true }, want: ['gemini'] },
    { name: 'an unknown id is ignored', aiOrder: ['nosuch', 'groq'], keys: keyed('groq'), want: ['groq'] },
    { name: 'a repeated id counts once', aiOrder: ['groq', 'groq'], keys: keyed('groq'), want: ['groq'] },
    { name: 'no keys, no order', aiOrder: ['groq'], keys: {}, want: [] },
  ])('$name', ({ aiOrder, keys, want }) => {
    expect(effectiveOrder(aiOrder, keys)).toEqual(want);
  });
});

test('a new service goes last; a removed one leaves', () => {
  expect(orderAfterAdding(['gemini', 'groq'], 'mistral')).toEqual(['gemini', 'groq', 'mistral']);
  expect(orderAfterAdding(['groq', 'gemini'], 'groq')).toEqual(['gemini', 'groq']);
  expect(orderAfterRemoving(['gemini', 'groq'], 'gemini')).toEqual(['groq']);
});

test.each([
  { id: 'groq', step: -1, want: ['groq', 'gemini', 'mistral'] },
  { id: 'groq', step: 1, want: ['gemini', 'mistral', 'groq'] },
  { id: 'gemini', step: -1, want: null },
  { id: 'mistral', step: 1, want: null },
  { id: 'nvidia', step: 1, want: null },
])('moving $id by $step', ({ id, step, want }) => {
  expect(orderAfterMoving(['gemini', 'groq', 'mistral'], id, step)).toEqual(want);
});
