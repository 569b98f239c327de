import { useCallback, useRef, useState } from 'react';
import { readList, refuseChange, writeList, type ListName } from './dataLists';
import { useDataReload } from './useDataReload';

export type DataList = {
  // The list last read or saved; empty before the first read that answered a list.
  items: unknown[];
  // A change was refused since the last read that answered a list: the view shows the notice.
  refused: boolean;
  // Applies `update` to the current list and writes the result, unless the file's last read answered no list
  // (then nothing changes and the notice shows). `first` runs after that check and before the change; when it
  // answers false the change is dropped. Resolves to whether the change was written.
  change: (update: (current: unknown[]) => unknown[], first?: () => Promise<boolean>) => Promise<boolean>;
};

// One list file of the data folder, read on mount and on every "data-changed" (unless `paused` holds).
// No list is written over a file whose last read failed or answered something other than a list.
export function useDataList(name: ListName, paused?: { readonly current: boolean }): DataList {
  const [items, setItems] = useState<unknown[]>([]);
  const [refused, setRefused] = useState(false);
  const current = useRef<unknown[]>([]);
  const readable = useRef(false);

  useDataReload(() => {
    if (paused?.current) return;
    readList(name).then((list) => {
      readable.current = list !== null;
      if (list === null) return;
      current.current = list;
      setItems(list);
      setRefused(false);
    });
  });

  const change = useCallback(
    async (update: (current: unknown[]) => unknown[], first?: () => Promise<boolean>) => {
      if (!readable.current) {
        refuseChange(name);
        setRefused(true);
        return false;
      }
      if (first && !(await first())) return false;
      const next = update(current.current);
      current.current = next;
      setItems(next);
      return writeList(name, next);
    },
    [name],
  );

  return { items, refused, change };
}
