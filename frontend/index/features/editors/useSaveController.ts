import { createContext, useContext, useEffect, useRef, useState } from 'react';
import { listen } from '../../shared/bridge';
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

// Mounts the open editor afresh on its file (given by the editor's host).
export const ReloadEditorContext = createContext<() => void>(() => {});

// One controller for the editor's lifetime; the latest snapshot and error callbacks are always used. Every
// change on disk is checked against what the editor read: the editor reloads when it holds nothing unsaved;
// otherwise `reloadOutside` is the "Reload" choice offered while the file on disk differs.
export function useSaveController<T>(options: Options<T>): {
  state: SaveState;
  controller: SaveController<T>;
  reloadOutside: (() => void) | null;
} {
  const [state, setState] = useState<SaveState>('loading');
  const [outside, setOutside] = useState(false);
  const reload = useContext(ReloadEditorContext);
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
        reload,
        onOutsideChange: setOutside,
      }),
  );
  useEffect(() => {
    controller.open();
    // Without the events (no back end) the editor still saves; it only misses changes made outside.
    const stop = listen('fs-changed', () => void controller.checkDisk()).catch(() => null);
    return () => {
      void stop.then((unlisten) => unlisten?.());
      controller.close();
    };
  }, [controller]);
  return { state, controller, reloadOutside: outside ? () => controller.reload() : null };
}
