// The workspace's file tree, listed once for every view that shows it: a change on disk costs one
// `list_files`, however many views watch the tree.
import { backendApi, type FileEntry } from './backendApi';
import { listen } from './bridge';

type Watcher = { onTree: (entries: FileEntry[]) => void; onError?: (error: unknown) => void };

const watchers = new Set<Watcher>();
// The last listing, kept while anyone watches (the "fs-changed" listener keeps it current).
let latest: FileEntry[] | null = null;
let running: Promise<void> | null = null;
let queued: Promise<FileEntry[]> | null = null;
let stopListening: Promise<() => void> | null = null;

function startListing(): Promise<FileEntry[]> {
  const listing = backendApi.listFiles().then(
    (entries) => {
      if (watchers.size > 0) latest = entries;
      for (const watcher of watchers) watcher.onTree(entries);
      return entries;
    },
    (error: unknown) => {
      for (const watcher of watchers) watcher.onError?.(error);
      throw error;
    },
  );
  running = listing.then(
    () => {},
    () => {},
  );
  void running.then(() => {
    running = null;
  });
  return listing;
}

// A listing begun after this call, handed to every watcher. Calls while one runs share the one that follows it.
export function reloadWorkspaceTree(): Promise<FileEntry[]> {
  if (queued) return queued;
  if (!running) return startListing();
  queued = running.then(() => {
    queued = null;
    return startListing();
  });
  return queued;
}

// Calls `onTree` with the tree now (the last listing, or the one under way) and after every change on disk.
export function watchWorkspaceTree(onTree: Watcher['onTree'], onError?: Watcher['onError']): () => void {
  const watcher = { onTree, onError };
  watchers.add(watcher);
  if (watchers.size === 1) {
    stopListening = listen('fs-changed', () => void reloadWorkspaceTree().catch(() => {}));
  }
  if (latest) onTree(latest);
  else if (!running) void reloadWorkspaceTree().catch(() => {});
  return () => {
    watchers.delete(watcher);
    if (watchers.size > 0) return;
    latest = null;
    void stopListening?.then((stop) => stop());
    stopListening = null;
  };
}
