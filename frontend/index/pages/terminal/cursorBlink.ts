import { BEAT_MS, onBeat } from '../../shared/drawingBeat';
import { isWindowActive, onWindowActivity } from '../../shared/windowActivity';

// The cursor's blink by a class on the widget's element, flipped twice a second on the page's drawing beat
// (the same repaint as the background art's step): the widget's own blink is an endless animation that the
// web view redraws on every frame. The cursor blinks while the widget holds the focus in the active window;
// like other terminals it stops blinking, shown, BLINK_FOR_MS after the last key or output, and blinks again
// at the next.
export const BLINK_HALF_MS = 500;
const BEATS_PER_FLIP = Math.max(1, Math.round(BLINK_HALF_MS / BEAT_MS));
export const BLINK_FOR_MS = 10_000;
export const CURSOR_HIDDEN_CLASS = 'term-cursor-hidden';

export type CursorBlink = { stir: () => void; stop: () => void };

export function blinkCursor(element: HTMLElement, focusTarget: HTMLElement, now = () => Date.now()): CursorBlink {
  let stopBeat: (() => void) | undefined;
  let beats = 0;
  let lastStir = now();
  let focused = document.activeElement === focusTarget;
  const show = () => element.classList.remove(CURSOR_HIDDEN_CLASS);
  const halt = () => {
    stopBeat?.();
    stopBeat = undefined;
    show();
  };
  const beat = () => {
    if (now() - lastStir >= BLINK_FOR_MS) halt();
    else if (++beats % BEATS_PER_FLIP === 0) element.classList.toggle(CURSOR_HIDDEN_CLASS);
  };
  const update = () => {
    const wanted = focused && isWindowActive() && now() - lastStir < BLINK_FOR_MS;
    if (!wanted) halt();
    else if (stopBeat === undefined) {
      beats = 0;
      stopBeat = onBeat(beat);
    }
  };
  // Cheap enough for every chunk of a flood: the running blink keeps its beat.
  const stir = () => {
    lastStir = now();
    if (stopBeat === undefined) update();
  };
  const focus = () => {
    focused = true;
    stir();
  };
  const blur = () => {
    focused = false;
    update();
  };
  focusTarget.addEventListener('focus', focus);
  focusTarget.addEventListener('blur', blur);
  const stopActivity = onWindowActivity(update);
  update();
  return {
    stir,
    stop: () => {
      halt();
      focusTarget.removeEventListener('focus', focus);
      focusTarget.removeEventListener('blur', blur);
      stopActivity();
    },
  };
}
