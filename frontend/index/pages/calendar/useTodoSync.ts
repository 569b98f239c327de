import { useCallback, useRef, useState } from 'react';
import { readList, refuseChange, writeList } from '../../shared/data/dataLists';
import { useDataReload } from '../../shared/data/useDataReload';

export type TodoSync = {
  // The last fresh read of todos.json answered no list: the view shows its notice.
  refused: boolean;
  // Reads todos.json afresh, applies `update` and writes the result; false, with nothing written, when the
  // read failed or answered no list, or when the write failed.
  sync: (update: (todos: unknown[]) => unknown[]) => Promise<boolean>;
};

// The Calendar's one read-modify-write of todos.json.
export function useTodoSync(): TodoSync {
  const [refused, setRefused] = useState(false);
  const refusedNow = useRef(false);
  const mark = useCallback((on: boolean) => {
    refusedNow.current = on;
    setRefused(on);
  }, []);

  // While the notice shows, every "data-changed" checks whether the file reads as a list again.
  useDataReload(() => {
    if (refusedNow.current) readList('todos').then((list) => list !== null && mark(false));
  });

  const sync = useCallback(
    async (update: (todos: unknown[]) => unknown[]) => {
      const todos = await readList('todos');
      if (todos === null) {
        refuseChange('todos');
        mark(true);
        return false;
      }
      mark(false);
      return writeList('todos', update(todos));
    },
    [mark],
  );

  return { refused, sync };
}
