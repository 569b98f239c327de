// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { seasonLabel } from './seasonLabel';

describe('seasonLabel', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    [2026, 0, 1, 'Spring 2026'],
    [2026, 4, 31, 'Spring 2026'],
    [2026, 5, 1, 'Summer 2026'],
    [2027, 7, 31, 'Summer 2027'],
    [2026, 8, 1, 'Fall 2026'],
    [2026, 11, 31, 'Fall 2026'],
  ])('reads %i-%i-%i as %j', (year, month, day, label) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(year, month, day, 23, 59, 30));
    expect(seasonLabel()).toBe(label);
  });
});
