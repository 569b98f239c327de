// What tells a file changed on disk: its entry in a newer listing of the workspace, and the size and time
// the listing gives it.
import type { FileEntry } from '../../../shared/backendApi';

export function entryAt(tree: readonly FileEntry[], relPath: string): FileEntry | null {
  let level: readonly FileEntry[] = tree;
  for (;;) {
    const entry = level.find((item) => item.rel_path === relPath || relPath.startsWith(item.rel_path + '/'));
    if (!entry || entry.rel_path === relPath) return entry ?? null;
    level = entry.children ?? [];
  }
}

export const diskStamp = (entry: FileEntry): string => `${entry.size}:${entry.modified}`;
