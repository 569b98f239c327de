// File texts for the page's lifetime, keyed by path and modification time, so a second question about the
// same class reads nothing again.
import type { FileEntry } from '../../shared/backendApi';
import { backendReads, extractText, type ContextReads } from './extractText';

export const SIZE_LIMIT = 15 * 1024 * 1024;
export const FILE_WAIT_MS = 8000;

export const TEXT_CACHE = new Map<string, Promise<string>>();

// Never fails: an unreadable, oversized or slow file gives the empty text. A slow extraction keeps running
// and fills the cache for the next time.
export function cachedText(file: FileEntry, reads: ContextReads = backendReads): Promise<string> {
  if (file.size > SIZE_LIMIT) return Promise.resolve('');
  const key = `${file.rel_path}@${file.modified ?? 0}`;
  const cached = TEXT_CACHE.get(key);
  if (cached) return cached;
  const extraction = extractText(file, reads).catch(() => '');
  let timer: ReturnType<typeof setTimeout> | undefined;
  const waited = new Promise<string>((resolve) => {
    timer = setTimeout(() => resolve(''), FILE_WAIT_MS);
  });
  const text = Promise.race([extraction, waited]).finally(() => clearTimeout(timer));
  TEXT_CACHE.set(key, text);
  void extraction.then((finished) => {
    if (finished) TEXT_CACHE.set(key, Promise.resolve(finished));
  });
  return text;
}
