import { isWindowActive, onWindowActivity } from '../../shared/windowActivity';

// The cursor's blink by a class on the widget's element, flipped twice a second: the widget's own blink is an
// endless animation that the web view redraws on every frame. The cursor blinks while the widget holds the
// focus in the active window; like other terminals it stops blinking, shown, BLINK_FOR_MS after the last key
// or output, and blinks again at the next.
export const BLINK_HALF_MS = 500;
export const BLINK_FOR_MS = 10_000;
export const CURSOR_HIDDEN_CLASS = 'term-cursor-hidden';

export type CursorBlink = { stir: () => void; stop: () => void };

export function blinkCursor(element: HTMLElement, focusTarget: HTMLElement, now = () => Date.now()): CursorBlink {
  let timer: ReturnType<typeof setInterval> | undefined;
  let lastStir = now();
  let focused = document.activeElement === focusTarget;
  const show = () => element.classList.remove(CURSOR_HIDDEN_CLASS);
  const halt = () => {
    clearInterval(timer);
    timer = undefined;
    show();
  };
  const flip = () => {
    if (now() - lastStir >= BLINK_FOR_MS) halt();
    else element.classList.toggle(CURSOR_HIDDEN_CLASS);
  };
  const update = () => {
    const wanted = focused && isWindowActive() && now() - lastStir < BLINK_FOR_MS;
    if (!wanted) halt();
    else if (timer === undefined) timer = setInterval(flip, BLINK_HALF_MS);
  };
  // Cheap enough for every chunk of a flood: the running blink keeps its beat.
  const stir = () => {
    lastStir = now();
    if (timer === undefined) update();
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
