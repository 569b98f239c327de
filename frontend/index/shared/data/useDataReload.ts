import { useEffect, useRef } from 'react';
import { listen } from '../bridge';

// Runs `load` on mount and on every "data-changed" while the view is mounted; always the latest `load`.
export function useDataReload(load: () => void): void {
  const latest = useRef(load);
  useEffect(() => {
    latest.current = load;
  });
  useEffect(() => {
    let unlisten: (() => void) | undefined;
    let gone = false;
    listen('data-changed', () => latest.current()).then(
      (stop) => (gone ? stop() : (unlisten = stop)),
      (error) => console.error(error),
    );
    latest.current();
    return () => {
      gone = true;
      unlisten?.();
    };
  }, []);
}
