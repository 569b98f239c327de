import { renderHook } from '@testing-library/react';
import { expect, test, vi } from 'vitest';

// The bridge's listen, answered when the test says so, as the shell answers its round trip.
let started: (stop: () => void) => void = () => {};
let heard: () => unknown = () => {};
vi.mock('../bridge', () => ({
  listen: (_event: string, handler: () => unknown) => {
    heard = handler;
    return new Promise<() => void>((resolve) => (started = resolve));
  },
}));
const { useDataReload } = await import('./useDataReload');

test('loads on mount, again once the listener has started, and on each change after', async () => {
  const load = vi.fn();
  const stop = vi.fn();
  const { unmount } = renderHook(() => useDataReload(load));
  expect(load).toHaveBeenCalledTimes(1);
  // A change written now, before the listener has started, is read by the load that follows its start.
  started(stop);
  await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(2));
  heard();
  expect(load).toHaveBeenCalledTimes(3);
  unmount();
  expect(stop).toHaveBeenCalled();
});
