import '@xterm/xterm/css/xterm.css';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { startTerminalSession, type RunningSession, type ShellHandle } from './startTerminalSession';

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
  // The session lives as long as its key; it always calls the latest callbacks.
  const callbacks = useRef({ register, onExit, onActivity });
  useLayoutEffect(() => {
    callbacks.current = { register, onExit, onActivity };
  });

  useEffect(() => {
    const session = startTerminalSession(surfaceRef.current!, {
      sessionKey,
      register: (key, handle) => callbacks.current.register(key, handle),
      onExit: (key) => callbacks.current.onExit(key),
      onActivity: (key) => callbacks.current.onActivity(key),
      setGlow: setGlowing,
    });
    sessionRef.current = session;
    return () => {
      sessionRef.current = null;
      session.remove();
    };
  }, [sessionKey]);

  useEffect(() => {
    if (active) sessionRef.current?.activate();
  }, [active]);

  return (
    <div className="terminal-frame" data-tour="terminal-body" hidden={!active}>
      <div className="terminal-glow" style={{ opacity: glowing ? 1 : 0 }} />
      <div className="terminal-pad">
        <div className="terminal-surface" ref={surfaceRef} />
      </div>
    </div>
  );
}
