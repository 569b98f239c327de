import { afterEach, describe, expect, test, vi } from 'vitest';
import { BEAT_MS } from '../../shared/drawingBeat';
import { globeDegrees, startArtMotion, STAR_TWINKLES, twinkle } from './artMotion';

afterEach(() => vi.useRealTimers());

describe('art motion', () => {
  test('the globe turns once in 90 s in whole degrees; each star is full before its delay, dim at the ends of its period and full at its middle', () => {
    const cases: Array<[number, number]> = [[0, 0], [249, 0], [250, 1], [22_500, 90], [89_999, 359], [90_000, 0], [112_500, 90]];
    for (const [ms, degrees] of cases) expect(globeDegrees(ms), `${ms} ms`).toBe(degrees);
    const [, second] = STAR_TWINKLES;
    expect(twinkle(1000, second)).toEqual({ opacity: 1, scale: 1 });
    expect(twinkle(1200, second)).toEqual({ opacity: 0.25, scale: 0.7 });
    expect(twinkle(1200 + 3500, second)).toEqual({ opacity: 1, scale: 1 });
    const rising = [0.1, 0.2, 0.3, 0.4].map((f) => twinkle(1200 + f * 7000, second).opacity);
    expect(rising).toEqual([...rising].sort((a, b) => a - b));
    expect(twinkle(1200 + 7000 * 0.25, second).opacity).toBeCloseTo(0.625, 2);
  });

  test('draws a few times a second while running; paused it sets no timer and goes on where it stopped', () => {
    vi.useFakeTimers();
    let clock = 0;
    const [globe, copy] = [0, 1].map(() => document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
    const stars = STAR_TWINKLES.map(() => document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
    const motion = startArtMotion([globe, copy], stars, () => clock);
    expect(globe.style.transform).toBe('rotate(0deg)');
    expect(stars[0].style.opacity).toBe('0.25');
    expect(vi.getTimerCount()).toBe(0);

    motion.run(true);
    clock = 22_500;
    vi.advanceTimersByTime(BEAT_MS);
    expect(globe.style.transform).toBe('rotate(90deg)');
    expect(copy.style.transform).toBe('rotate(90deg)');
    const drawnStar = stars[2].style.cssText;

    motion.run(false);
    expect(vi.getTimerCount()).toBe(0);
    clock = 60_000;
    vi.advanceTimersByTime(10 * BEAT_MS);
    expect(globe.style.transform).toBe('rotate(90deg)');
    expect(stars[2].style.cssText).toBe(drawnStar);

    motion.run(true);
    clock = 60_000 + 22_500;
    vi.advanceTimersByTime(BEAT_MS);
    expect(globe.style.transform).toBe('rotate(180deg)');
    motion.stop();
    expect(vi.getTimerCount()).toBe(0);
  });
});
