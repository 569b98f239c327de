// The text each editor file had on disk when this page last read or wrote it, so that a change made by anything
// else (the terminal, another program, the study run) is seen before a save would write over it.
import { backendApi } from '../../shared/backendApi';

const known = new Map<string, string>();
// Writes sent and not yet answered: the file may already hold their text.
const sending = new Map<string, string>();

export const OUTSIDE_CHANGE = 'changed on disk since it was opened here';

export function rememberDiskText(relPath: string, text: string): void {
  known.set(relPath, text);
}

export function forgetDiskText(relPath: string): void {
  known.delete(relPath);
}

// The file's text now when it is neither what this page last read or wrote nor a write on its way; null when
// it is, when the page never read it, or when it cannot be read (gone: a save writes it anew).
export async function outsideText(relPath: string): Promise<string | null> {
  if (!known.has(relPath)) return null;
  let now: string;
  try {
    now = await backendApi.readTextFile(relPath);
  } catch {
    return null;
  }
  // Compared with what is known once the read has answered: a write of ours may have ended meanwhile.
  return now === known.get(relPath) || now === sending.get(relPath) ? null : now;
}

const SETTLE_MS = 250;
const SETTLE_TRIES = 12;

// As outsideText, but a text that is not yet whole JSON (another program still writing it: the watcher may
// report only the start of that) is read again a little later, for up to about three seconds.
export async function settledOutsideText(relPath: string): Promise<string | null> {
  for (let tries = 1; ; tries++) {
    const text = await outsideText(relPath);
    if (text === null || tries === SETTLE_TRIES) return text;
    try {
      JSON.parse(text);
      return text;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    }
  }
}

// Writes `text` unless the file changed outside since it was read; then rejects with OUTSIDE_CHANGE.
export async function writeUnlessChangedOutside(relPath: string, text: string): Promise<void> {
  if ((await outsideText(relPath)) !== null) throw OUTSIDE_CHANGE;
  sending.set(relPath, text);
  try {
    await backendApi.writeTextFile(relPath, text);
    known.set(relPath, text);
  } finally {
    if (sending.get(relPath) === text) sending.delete(relPath);
  }
}
