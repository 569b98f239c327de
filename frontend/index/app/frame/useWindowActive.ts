import { useEffect, useSyncExternalStore } from 'react';
import { isWindowActive, onWindowActivity } from '../../shared/windowActivity';

// Whether the window is the active one; follows every change.
export function useWindowActive(): boolean {
  return useSyncExternalStore(onWindowActivity, isWindowActive);
}

// Marks the document with "window-still" while the window is not the active one: the style sheet holds the
// endless animations still then.
export function useStillWhileInactive(): void {
  const active = useWindowActive();
  useEffect(() => {
    document.documentElement.classList.toggle('window-still', !active);
  }, [active]);
}
