// The window program says whether its window is the active one (shown, not minimised, holding the focus)
// in `__QUORVELLA__.windowActive`, and sends this event on every change. Without it (the page in a browser)
// the page's own focus and visibility decide.
export const WINDOW_ACTIVE_EVENT = 'quorvella-window-active';

let focused = false;
let watched: Document | null = null;
const listeners = new Set<() => void>();
const changed = () => listeners.forEach((listener) => listener());

// Follows the focus and visibility of the current window from its first use. The page tests give each file
// a window of its own behind the same global object: its document tells it apart.
function watchWindow() {
  if (watched === document) return;
  watched = document;
  focused = document.hasFocus();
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
}

export function isWindowActive(): boolean {
  watchWindow();
  if (document.visibilityState !== 'visible') return false;
  return window.__QUORVELLA__?.windowActive ?? focused;
}

// Calls `listener` on every change that may turn the answer of isWindowActive; answers the unsubscribe.
export function onWindowActivity(listener: () => void): () => void {
  watchWindow();
  listeners.add(listener);
  return () => listeners.delete(listener);
}
