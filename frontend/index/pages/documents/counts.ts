// Counting what lies in and below a folder, for the tiles and the Overview.
import type { FileEntry } from '../../shared/backendApi';
import { fileTypeMeta } from '../../shared/fileTypes';

export type Counts = { folders: number; files: number };

export function childCounts(folder: FileEntry): Counts {
  const counts = { folders: 0, files: 0 };
  for (const child of folder.children ?? []) {
    if (child.is_dir) counts.folders++;
    else counts.files++;
  }
  return counts;
}

export function treeCounts(entries: readonly FileEntry[]): Counts {
  const counts = { folders: 0, files: 0 };
  const pending: FileEntry[] = [...entries];
  while (pending.length > 0) {
    const entry = pending.pop()!;
    if (!entry.is_dir) {
      counts.files++;
      continue;
    }
    counts.folders++;
    for (const child of entry.children ?? []) pending.push(child);
  }
  return counts;
}

// One count per file at every depth, keyed by extension ("other" when it has none), in the order first met.
export function countByExt(entries: readonly FileEntry[]): Map<string, number> {
  const counts = new Map<string, number>();
  const visit = (list: readonly FileEntry[]) => {
    for (const entry of list) {
      if (entry.is_dir) visit(entry.children ?? []);
      else {
        const key = entry.ext || 'other';
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
    }
  };
  visit(entries);
  return counts;
}

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

// The line under a folder tile, from its direct children.
export function childCountLine(folder: FileEntry): string {
  const { folders, files } = childCounts(folder);
  const parts = [];
  if (folders > 0) parts.push(plural(folders, 'folder'));
  if (files > 0) parts.push(plural(files, 'file'));
  return parts.length > 0 ? parts.join(' · ') : 'empty';
}

export type FolderSize = { folder: FileEntry; items: number };

// The folders by size (itself plus everything below it), largest first, ties in tree order.
export function folderSizeRanking(folders: readonly FileEntry[]): FolderSize[] {
  return folders
    .map((folder) => {
      const below = treeCounts(folder.children ?? []);
      return { folder, items: 1 + below.folders + below.files };
    })
    .sort((a, b) => b.items - a.items);
}

export type TypeRow = { key: string; label: string; color: string; count: number };

// The file-type chart: by count, largest first; past six kinds the first five and one row "Other".
export function fileTypeRows(byExt: ReadonlyMap<string, number>): TypeRow[] {
  const rows = [...byExt].map(([key, count]) => {
    const meta = fileTypeMeta(key);
    return { key, label: meta.label, color: meta.color, count };
  });
  rows.sort((a, b) => b.count - a.count);
  if (rows.length <= 6) return rows;
  const rest = rows.slice(5).reduce((sum, row) => sum + row.count, 0);
  return [...rows.slice(0, 5), { key: '', label: 'Other', color: 'var(--text-faint)', count: rest }];
}
