import { afterEach, describe, expect, test, vi } from 'vitest';
import { BLINK_FOR_MS, BLINK_HALF_MS, blinkCursor, CURSOR_HIDDEN_CLASS } from './cursorBlink';
import { WINDOW_ACTIVE_EVENT } from '../../shared/windowActivity';

afterEach(() => {
  vi.useRealTimers();
  delete window.__QUORVELLA__;
  document.body.replaceChildren();
});

function widget() {
  const element = document.createElement('div');
  const input = document.createElement('textarea');
  element.append(input);
  document.body.append(element);
  return { element, input, hidden: () => element.classList.contains(CURSOR_HIDDEN_CLASS) };
}

function setWindowActive(active: boolean) {
  window.__QUORVELLA__ = { key: 'k', windowActive: active };
  window.dispatchEvent(new Event(WINDOW_ACTIVE_EVENT));
}

describe('cursor blink', () => {
  test('blinks while focused in the active window, stops shown after a quiet spell, and blinks again at a key', () => {
    vi.useFakeTimers();
    setWindowActive(true);
    const { element, input, hidden } = widget();
    const blink = blinkCursor(element, input, () => Date.now());
    expect(vi.getTimerCount()).toBe(0);
    input.focus();
    vi.advanceTimersByTime(BLINK_HALF_MS);
    expect(hidden()).toBe(true);
    vi.advanceTimersByTime(BLINK_HALF_MS);
    expect(hidden()).toBe(false);
    vi.advanceTimersByTime(BLINK_FOR_MS);
    expect(hidden()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
    blink.stir();
    vi.advanceTimersByTime(BLINK_HALF_MS);
    expect(hidden()).toBe(true);
    blink.stop();
    expect(hidden()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  test('holds still, shown, while the window is not active or the widget has no focus', () => {
    vi.useFakeTimers();
    setWindowActive(true);
    const { element, input, hidden } = widget();
    const blink = blinkCursor(element, input, () => Date.now());
    input.focus();
    vi.advanceTimersByTime(BLINK_HALF_MS);
    expect(hidden()).toBe(true);
    setWindowActive(false);
    expect(hidden()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
    setWindowActive(true);
    vi.advanceTimersByTime(BLINK_HALF_MS);
    expect(hidden()).toBe(true);
    input.dispatchEvent(new FocusEvent('blur'));
    expect(hidden()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
    blink.stop();
  });
});
