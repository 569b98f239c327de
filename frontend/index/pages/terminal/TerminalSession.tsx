import '@xterm/xterm/css/xterm.css';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { RunningSession, ShellHandle } from './startTerminalSession';

export type TerminalSessionProps = {
  sessionKey: number;
  active: boolean;
  register: (key: number, handle: ShellHandle | null) => void;
  onExit: (key: number) => void;
  onActivity: (key: number) => void;
};

export function TerminalSession({ sessionKey, active, register, onExit, onActivity }: TerminalSessionProps) {
  const surfaceRef = useRef<HTMLDivElement>(null);
  const sessionRef = useRef<RunningSession | null>(null);
  const [glowing, setGlowing] = useState(false);
  const [loadFault, setLoadFault] = useState<Error | null>(null);
  // The session lives as long as its key; it always calls the latest callbacks.
  const callbacks = useRef({ register, onExit, onActivity });
  const activeNow = useRef(active);
  useLayoutEffect(() => {
    callbacks.current = { register, onExit, onActivity };
    activeNow.current = active;
  });

  // The widget's code is loaded with the first shell.
  useEffect(() => {
    let gone = false;
    import('./startTerminalSession').then(({ startTerminalSession }) => {
      if (gone) return;
      sessionRef.current = startTerminalSession(surfaceRef.current!, {
        sessionKey,
        register: (key, handle) => callbacks.current.register(key, handle),
        onExit: (key) => callbacks.current.onExit(key),
        onActivity: (key) => callbacks.current.onActivity(key),
        setGlow: setGlowing,
      });
      if (activeNow.current) sessionRef.current.activate();
    }, (failure: unknown) => setLoadFault(failure instanceof Error ? failure : new Error(String(failure))));
    return () => {
      gone = true;
      sessionRef.current?.remove();
      sessionRef.current = null;
    };
  }, [sessionKey]);

  useEffect(() => {
    if (active) sessionRef.current?.activate();
  }, [active]);

  // A widget that could not be loaded is the Terminal page's fault to show.
  if (loadFault) throw loadFault;
  return (
    <div className="terminal-frame" data-tour="terminal-body" hidden={!active}>
      <div className="terminal-glow" style={{ opacity: glowing ? 1 : 0 }} />
      <div className="terminal-pad">
        <div className="terminal-surface" ref={surfaceRef} />
      </div>
    </div>
  );
}
