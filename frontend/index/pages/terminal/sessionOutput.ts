// What a session does with "pty-output". A chunk counts as taken only once the widget has processed it,
// so the back end's limit on events in flight reaches the widget. Output heard before the session id is
// known is held, in order, and not taken; once the id arrives the session's own chunks are shown and the
// rest dropped. A widget that processes nothing for STALL_MS while chunks wait has stopped: what it holds
// counts as taken, so the back end's output goes on, and `onStalled` is told.
import type { PtyOutput } from '../../shared/protocol';

// The widget's write: `done` runs once the chunk has been processed.
export type WidgetWrite = (chunk: string, done: () => void) => void;

export type SessionOutput = {
  // Answers the promise of the chunk being taken, or nothing when it is not this session's.
  take: (output: PtyOutput) => Promise<void> | undefined;
  known: (id: number) => void;
  // Nothing more is shown; everything held or unprocessed counts as taken.
  stop: () => void;
};

export const STALL_MS = 10_000;

export function createSessionOutput(write: WidgetWrite, onShown: () => void, onStalled: () => void): SessionOutput {
  let id: number | null = null;
  let stopped = false;
  const held: Array<{ output: PtyOutput; release: () => void }> = [];
  const unprocessed = new Set<() => void>();
  let stallTimer: ReturnType<typeof setTimeout> | undefined;

  const releaseUnprocessed = () => {
    clearTimeout(stallTimer);
    stallTimer = undefined;
    for (const resolve of unprocessed) resolve();
    unprocessed.clear();
  };
  const stalled = () => {
    releaseUnprocessed();
    onStalled();
  };
  // Runs while chunks wait; each processed chunk starts it again.
  const watch = () => {
    clearTimeout(stallTimer);
    stallTimer = unprocessed.size ? setTimeout(stalled, STALL_MS) : undefined;
  };

  const show = (chunk: string) =>
    new Promise<void>((resolve) => {
      unprocessed.add(resolve);
      if (!stallTimer) watch();
      write(chunk, () => {
        if (!unprocessed.delete(resolve)) return;
        resolve();
        watch();
      });
      onShown();
    });

  return {
    take: (output) => {
      if (stopped) return undefined;
      if (id === null) return new Promise<void>((release) => held.push({ output, release }));
      return output.id === id ? show(output.chunk) : undefined;
    },
    known: (sessionId) => {
      if (stopped || id !== null) return;
      id = sessionId;
      for (const { output, release } of held.splice(0)) {
        if (output.id === sessionId) show(output.chunk).then(release);
        else release();
      }
    },
    stop: () => {
      stopped = true;
      for (const { release } of held.splice(0)) release();
      releaseUnprocessed();
    },
  };
}
