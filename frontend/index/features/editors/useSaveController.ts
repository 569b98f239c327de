import { useEffect, useRef, useState } from 'react';
import type { SaveState } from './editorProps';
import { SaveController, type CloseWrite } from './saveController';

type Options<T> = {
  path: string;
  delayMs: number;
  closeWrite: CloseWrite;
  snapshot: () => T;
  write: (path: string, value: T) => Promise<void>;
  onError: (text: string) => void;
  takePending?: () => void;
};

// One controller for the editor's lifetime; the latest snapshot and error callbacks are always used.
export function useSaveController<T>(options: Options<T>): { state: SaveState; controller: SaveController<T> } {
  const [state, setState] = useState<SaveState>('loading');
  const latest = useRef(options);
  latest.current = options;
  const [controller] = useState(
    () =>
      new SaveController<T>({
        path: options.path,
        delayMs: options.delayMs,
        closeWrite: options.closeWrite,
        snapshot: () => latest.current.snapshot(),
        write: (path, value) => latest.current.write(path, value),
        onState: setState,
        onError: (text) => latest.current.onError(text),
        takePending: () => latest.current.takePending?.(),
      }),
  );
  useEffect(() => {
    controller.open();
    return () => controller.close();
  }, [controller]);
  return { state, controller };
}
