// The list files of the data folder as the Dashboard, Quick links, Calendar and To-Do views read and write them.
import { backendApi } from '../backendApi';

export type ListName = 'calendar' | 'todos' | 'quicklinks';

// Views that reload on the same "data-changed" share one read of each file: the reads asked for within one
// turn of the page's event loop are one request.
const readsThisTurn = new Map<ListName, Promise<unknown[] | null>>();

// The list stored under `name`; null when the read failed or answered something else (logged to the console).
export function readList(name: ListName): Promise<unknown[] | null> {
  const shared = readsThisTurn.get(name);
  if (shared) return shared;
  const read = readOnce(name);
  readsThisTurn.set(name, read);
  queueMicrotask(() => readsThisTurn.delete(name));
  return read;
}

async function readOnce(name: ListName): Promise<unknown[] | null> {
  try {
    const value = await backendApi.readData<unknown>(name);
    if (Array.isArray(value)) return value;
    console.error(`.quorvella/${name}.json holds no list`);
  } catch (error) {
    console.error(`reading .quorvella/${name}.json failed: ${String(error)}`);
  }
  return null;
}

// Replaces the file with `list`; whether the write succeeded. A failed write is not reported.
export async function writeList(name: ListName, list: unknown[]): Promise<boolean> {
  try {
    await backendApi.writeData(name, list);
    return true;
  } catch {
    return false;
  }
}

export function unsavedNotice(name: ListName): string {
  return `Changes aren't saved: .quorvella/${name}.json can't be read as a list. Fix or remove the file; this view reloads when it changes.`;
}

export function refuseChange(name: ListName): void {
  console.warn(`change not saved: the last read of .quorvella/${name}.json answered no list`);
}
