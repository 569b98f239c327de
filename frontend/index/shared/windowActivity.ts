// The window program says whether its window is the active one (shown, not minimised, holding the focus)
// in `__QUORVELLA__.windowActive`, and sends this event on every change. Without it (the page in a browser)
// the page's own focus and visibility decide.
export const WINDOW_ACTIVE_EVENT = 'quorvella-window-active';

let focused = document.hasFocus();
const listeners = new Set<() => void>();
const changed = () => listeners.forEach((listener) => listener());
window.addEventListener('focus', () => {
  focused = true;
  changed();
});
window.addEventListener('blur', () => {
  focused = false;
  changed();
});
window.addEventListener(WINDOW_ACTIVE_EVENT, changed);
document.addEventListener('visibilitychange', changed);

export function isWindowActive(): boolean {
  if (document.visibilityState !== 'visible') return false;
  return window.__QUORVELLA__?.windowActive ?? focused;
}

// Calls `listener` on every change that may turn the answer of isWindowActive; answers the unsubscribe.
export function onWindowActivity(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
