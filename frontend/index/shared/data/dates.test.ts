// @vitest-environment node
import { afterAll, beforeAll, describe, expect, test, vi } from 'vitest';
import { daysFromToday, toDateKey } from './dates';

// A zone with daylight-saving time; summer time starts there on 2027-03-28.
beforeAll(() => {
  vi.stubEnv('TZ', 'Europe/Berlin');
});
afterAll(() => {
  vi.unstubAllEnvs();
});

describe('toDateKey', () => {
  test.each([
    [[2027, 0, 5, 23, 59], '2027-01-05'],
    [[2027, 11, 31, 0, 0], '2027-12-31'],
    [[2027, 2, 28, 3, 30], '2027-03-28'],
  ])('%j -> %s', ([year, month, day, hour, minute], key) => {
    expect(toDateKey(new Date(year, month, day, hour, minute))).toBe(key);
  });

  test('the year is a plain number', () => {
    const day = new Date(2027, 5, 1);
    day.setFullYear(999);
    expect(toDateKey(day)).toBe('999-06-01');
  });
});

describe('daysFromToday', () => {
  const today = () => new Date(2027, 2, 27);
  test('the zone has the short day these cases cross', () => {
    expect(new Date(2027, 2, 29).getTime() - today().getTime()).toBe(47 * 3_600_000);
  });
  test.each([
    ['2027-03-27', 0],
    ['2027-03-28', 1],
    ['2027-03-29', 2],
    ['2027-03-26', -1],
    ['2027-10-31', 218],
    ['2028-03-27', 366],
  ])('%s is %i days away', (key, days) => {
    expect(daysFromToday(key, today())).toBe(days);
  });

  test.each(['', 'soon', '2027-13-01', '2027-3-5'])('%j gives no number', (key) => {
    const days = daysFromToday(key, today());
    expect(Number.isNaN(days)).toBe(true);
    expect(days < 0 || days >= 0).toBe(false);
  });
});
