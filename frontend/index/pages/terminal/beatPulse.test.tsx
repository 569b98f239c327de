import { act, cleanup, render } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { BEAT_MS } from '../../shared/drawingBeat';
import { WINDOW_ACTIVE_EVENT } from '../../shared/windowActivity';
import { TerminalHeader } from './TerminalHeader';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__QUORVELLA__;
});

const setWindowActive = (active: boolean) => {
  window.__QUORVELLA__ = { key: 'k', windowActive: active };
  window.dispatchEvent(new Event(WINDOW_ACTIVE_EVENT));
};
const header = (live: boolean) => <TerminalHeader live={live} onSwitch={() => {}} onHelp={() => {}} onTryClaude={() => {}} />;
const dot = () => document.querySelector('.status-dot')!.className;
// The dot's class at each of the next `beats` beats.
const atBeats = (beats: number) =>
  Array.from({ length: beats }, () => {
    act(() => vi.advanceTimersByTime(BEAT_MS));
    return dot();
  });

test('the live dot dims on every other beat while the window is active, and holds still lit otherwise', () => {
  vi.useFakeTimers();
  setWindowActive(true);
  const { rerender } = render(header(true));
  expect(atBeats(3)).toEqual(['status-dot live dim', 'status-dot live', 'status-dot live dim']);
  act(() => setWindowActive(false));
  expect(atBeats(2)).toEqual(['status-dot live', 'status-dot live']);
  act(() => setWindowActive(true));
  expect(atBeats(1)).toEqual(['status-dot live dim']);
  rerender(header(false));
  expect(dot()).toBe('status-dot');
  expect(vi.getTimerCount()).toBe(0);
});
