import { useEffect, useRef } from 'react';
import { listen } from '../bridge';

// Runs `load` on mount and on every "data-changed" while the view is mounted; always the latest `load`. The
// listener starts after a round trip, so `load` runs once more then: a change written between the first load and
// the listener's start would otherwise stay unseen until the next one.
export function useDataReload(load: () => void): void {
  const latest = useRef(load);
  useEffect(() => {
    latest.current = load;
  });
  useEffect(() => {
    let unlisten: (() => void) | undefined;
    let gone = false;
    listen('data-changed', () => latest.current()).then(
      (stop) => {
        if (gone) return stop();
        unlisten = stop;
        latest.current();
      },
      (error) => console.error(error),
    );
    latest.current();
    return () => {
      gone = true;
      unlisten?.();
    };
  }, []);
}
