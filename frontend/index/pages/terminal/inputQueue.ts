// Keys reach the shell in the order they were typed although requests may overtake one another: one write is
// in flight at a time, and what comes meanwhile is joined into the next (in pieces of at most MAX_WRITE).
export const MAX_WRITE = 64 * 1024;

export type InputQueue = { push: (data: string) => void; stop: () => void };

// The cut never falls between the two halves of a surrogate pair.
function cutAt(text: string, size: number): number {
  if (text.length <= size) return text.length;
  const code = text.charCodeAt(size - 1);
  return code >= 0xd800 && code <= 0xdbff ? size - 1 : size;
}

export function createInputQueue(send: (data: string) => Promise<unknown>): InputQueue {
  let waiting = '';
  let inFlight = false;
  let stopped = false;

  const pump = () => {
    if (inFlight || stopped || !waiting) return;
    const cut = cutAt(waiting, MAX_WRITE);
    const data = waiting.slice(0, cut);
    waiting = waiting.slice(cut);
    inFlight = true;
    send(data)
      .catch(() => {})
      .finally(() => {
        inFlight = false;
        pump();
      });
  };

  return {
    push: (data) => {
      if (stopped) return;
      waiting += data;
      pump();
    },
    stop: () => {
      stopped = true;
      waiting = '';
    },
  };
}
