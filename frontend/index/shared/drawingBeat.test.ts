// @vitest-environment node
import { afterEach, expect, test, vi } from 'vitest';
import { BEAT_MS, onBeat } from './drawingBeat';

afterEach(() => vi.useRealTimers());

test('one timer calls every listener in the same beat, and runs only while someone listens', () => {
  vi.useFakeTimers();
  const heard: string[] = [];
  const stopArt = onBeat(() => heard.push('art'));
  vi.advanceTimersByTime(BEAT_MS / 2);
  const stopBlink = onBeat(() => heard.push('blink'));
  expect(vi.getTimerCount()).toBe(1);
  vi.advanceTimersByTime(BEAT_MS / 2);
  expect(heard).toEqual(['art', 'blink']);
  stopArt();
  vi.advanceTimersByTime(BEAT_MS);
  expect(heard).toEqual(['art', 'blink', 'blink']);
  stopBlink();
  expect(vi.getTimerCount()).toBe(0);
});
