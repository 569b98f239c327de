import type { FileEntry } from '../../shared/backendApi';

// Rebuilds the folder path in a new tree, level by level, stopping at the first folder no longer there.
export function rebuildFolderPath(tree: readonly FileEntry[], path: readonly FileEntry[]): FileEntry[] {
  const rebuilt: FileEntry[] = [];
  let level: readonly FileEntry[] = tree;
  for (const old of path) {
    const found = level.find((entry) => entry.is_dir && entry.rel_path === old.rel_path);
    if (!found) break;
    rebuilt.push(found);
    level = found.children ?? [];
  }
  return rebuilt;
}
