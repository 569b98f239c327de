// The order rules of the user's AI services: the stored `aiOrder` joined with which services have a key.
import { DEFAULT_AI_ORDER } from './aiServices';

export type KeyStatus = Record<string, boolean>;

// The ids of `aiOrder` that have a key, in its order, then every other keyed service in the default order.
export function effectiveOrder(aiOrder: readonly string[], hasKey: KeyStatus): string[] {
  const order: string[] = [];
  for (const id of aiOrder) if (hasKey[id] === true && !order.includes(id)) order.push(id);
  for (const id of DEFAULT_AI_ORDER) if (hasKey[id] === true && !order.includes(id)) order.push(id);
  return order;
}

// A newly keyed service goes last.
export const orderAfterAdding = (order: readonly string[], id: string) => [...order.filter((x) => x !== id), id];

export const orderAfterRemoving = (order: readonly string[], id: string) => order.filter((x) => x !== id);

// Swaps the service with its neighbour; null when it is not listed or the step leaves the list.
export function orderAfterMoving(order: readonly string[], id: string, step: number): string[] | null {
  const from = order.indexOf(id);
  const to = from + step;
  if (from < 0 || to < 0 || to >= order.length) return null;
  const moved = [...order];
  [moved[from], moved[to]] = [moved[to], moved[from]];
  return moved;
}
