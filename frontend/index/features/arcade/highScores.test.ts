import { afterEach, describe, expect, test, vi } from 'vitest';
import { fitArcadeSize } from './fitArcadeSize';
import { readHighScore, writeHighScore } from './highScores';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('high scores', () => {
  test.each([
    ['42', 42],
    ['0042', 42],
    ['7', 7],
    ['12abc', 0],
    ['1.5', 0],
    ['-5', 0],
    ['+5', 0],
    ['0', 0],
    ['', 0],
    [' 12', 0],
    ['1e3', 0],
  ])('a stored %j reads as %d', (stored, score) => {
    localStorage.setItem('quorvella:arcade:dodge', stored);
    expect(readHighScore('dodge')).toBe(score);
  });

  test('a missing entry or a failing storage reads 0; a failing write is ignored', () => {
    expect(readHighScore('climb')).toBe(0);
    writeHighScore('climb', 130);
    expect(localStorage.getItem('quorvella:arcade:climb')).toBe('130');
    expect(readHighScore('climb')).toBe(130);
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    expect(readHighScore('climb')).toBe(0);
    expect(() => writeHighScore('climb', 5)).not.toThrow();
  });
});

describe('fitArcadeSize', () => {
  test.each([
    [200, 260, 200, 260],
    [400, 520, 200, 260],
    [204, 300, 200, 294],
    [300, 260, 300, 260],
    [150, 400, 200, 533],
    [7, 500, 200, 260],
    [500, 0, 200, 260],
    [8, 8, 260, 260],
  ])('a %d × %d stage plays at %d × %d', (clientWidth, clientHeight, W, H) => {
    expect(fitArcadeSize({ clientWidth, clientHeight })).toEqual({ W, H });
  });
});
