// One timer for the page's periodic drawing (the background art's motion, the terminal cursor's blink), so
// their changes land in one repaint: in software rendering each repaint costs both processes a redraw of
// what changed, however small. The timer runs while anything listens.
export const BEAT_MS = 500;

const listeners = new Set<() => void>();
let timer: ReturnType<typeof setInterval> | undefined;

export function onBeat(listener: () => void): () => void {
  listeners.add(listener);
  timer ??= setInterval(() => listeners.forEach((beat) => beat()), BEAT_MS);
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0) return;
    clearInterval(timer);
    timer = undefined;
  };
}
