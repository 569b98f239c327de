// Which AI services have a key, and the order the chat tries them in (kept as `aiOrder` in the settings).
import { useCallback, useEffect, useRef, useState } from 'react';
import { useConfig } from '../../shared/configContext';
import { backendApi } from '../../shared/backendApi';
import { effectiveOrder, orderAfterAdding, orderAfterMoving, orderAfterRemoving, type KeyStatus } from './aiOrder';
import { DEFAULT_AI_ORDER } from './aiServices';

export type AiKeys = {
  loading: boolean;
  hasKey: KeyStatus;
  order: string[];
  added: (id: string) => Promise<void>;
  remove: (id: string) => Promise<void>;
  move: (id: string, step: number) => Promise<void>;
};

// A failed status call counts as "no key".
async function readKeyStatus(): Promise<KeyStatus> {
  const answers = await Promise.all(
    DEFAULT_AI_ORDER.map((id) => backendApi.aiKeyStatus(id).then((has) => has === true, () => false)),
  );
  return Object.fromEntries(DEFAULT_AI_ORDER.map((id, i) => [id, answers[i]]));
}

export function useAiKeys(): AiKeys {
  const { config, patch } = useConfig();
  const [hasKey, setHasKey] = useState<KeyStatus>({});
  const [loading, setLoading] = useState(true);

  const refresh = useCallback(async () => {
    setHasKey(await readKeyStatus());
    setLoading(false);
  }, []);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const order = loading ? [] : effectiveOrder(config?.aiOrder ?? [], hasKey);
  // The actions act on the order as it is when they are called, not as it was when they were made.
  const orderRef = useRef(order);
  orderRef.current = order;

  const added = useCallback(
    async (id: string) => {
      const before = orderRef.current;
      await refresh();
      await patch({ aiOrder: orderAfterAdding(before, id) });
    },
    [refresh, patch],
  );

  const remove = useCallback(
    async (id: string) => {
      const before = orderRef.current;
      await backendApi.aiClearKey(id).catch(() => null);
      await refresh();
      await patch({ aiOrder: orderAfterRemoving(before, id) });
    },
    [refresh, patch],
  );

  const move = useCallback(
    async (id: string, step: number) => {
      const moved = orderAfterMoving(orderRef.current, id, step);
      if (moved) await patch({ aiOrder: moved });
    },
    [patch],
  );

  return { loading, hasKey: loading ? {} : hasKey, order, added, remove, move };
}
