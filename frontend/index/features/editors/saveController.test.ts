// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SaveState } from './editorProps';
import { SaveController, flushEditors, type CloseWrite } from './saveController';

// A write whose answer the test gives, one per call, in call order.
function controlledWrites() {
  const calls: Array<{ path: string; value: string; resolve: () => void; reject: (e: unknown) => void }> = [];
  const write = (path: string, value: string) =>
    new Promise<void>((resolve, reject) => calls.push({ path, value, resolve, reject }));
  return { calls, write };
}

const fixtures: Array<{ controller: SaveController<string>; writes: ReturnType<typeof controlledWrites> }> = [];
let fileNumber = 0;

function setUp(closeWrite: CloseWrite = 'changed', path = `notes/${++fileNumber}.qvdoc`) {
  const writes = controlledWrites();
  const states: SaveState[] = [];
  const errors: string[] = [];
  let content = 'v0';
  const controller = new SaveController<string>({
    path,
    delayMs: 700,
    closeWrite,
    snapshot: () => content,
    write: writes.write,
    onState: (state) => states.push(state),
    onError: (text) => errors.push(text),
  });
  const edit = (value: string) => {
    content = value;
    controller.changed();
  };
  fixtures.push({ controller, writes });
  return { controller, writes, states, errors, edit };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());

// Every editor closed and every write answered, so no test waits on another's.
afterEach(async () => {
  for (const { controller } of fixtures) controller.close();
  for (let round = 0; round < 5; round++) {
    for (const { writes } of fixtures) writes.calls.forEach((call) => call.resolve());
    await vi.advanceTimersByTimeAsync(1000);
  }
  fixtures.length = 0;
  vi.useRealTimers();
});

describe('SaveController', () => {
  it('counts no change before the load and writes once per pause after it', async () => {
    const { controller, writes, states, edit } = setUp();
    edit('before load');
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes.calls).toHaveLength(0);
    controller.markLoaded(true);
    expect(controller.current).toBe('saved');

    edit('a');
    await vi.advanceTimersByTimeAsync(400);
    edit('ab');
    await vi.advanceTimersByTimeAsync(699);
    expect(writes.calls).toHaveLength(0);
    expect(controller.current).toBe('dirty');
    await vi.advanceTimersByTimeAsync(1);
    expect(writes.calls.map((c) => [c.path, c.value])).toEqual([[`notes/${fileNumber}.qvdoc`, 'ab']]);
    expect(controller.current).toBe('saving');
    writes.calls[0].resolve();
    await settle();
    expect(states).toEqual(['saved', 'dirty', 'dirty', 'saving', 'saved']);
    controller.close();
  });

  it('shows a failed write as its text, stays dirty and retries only after the next change', async () => {
    const { controller, writes, errors, edit } = setUp();
    controller.markLoaded(true);
    edit('a');
    await vi.advanceTimersByTimeAsync(700);
    writes.calls[0].reject('No space left on device (os error 28)');
    await settle();
    expect(errors).toEqual(['No space left on device (os error 28)']);
    expect(controller.current).toBe('dirty');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(writes.calls).toHaveLength(1);
    edit('ab');
    await vi.advanceTimersByTimeAsync(700);
    expect(writes.calls[1].value).toBe('ab');
    controller.close();
  });

  it('keeps one write per file at a time; the waiting one takes the newest content', async () => {
    const { controller, writes, edit } = setUp();
    controller.markLoaded(true);
    edit('a');
    await vi.advanceTimersByTimeAsync(700);
    edit('ab');
    await vi.advanceTimersByTimeAsync(700);
    edit('abc');
    await vi.advanceTimersByTimeAsync(700);
    expect(writes.calls).toHaveLength(1);
    // The first write settled after a later change: not "Saved".
    writes.calls[0].resolve();
    await settle();
    expect(writes.calls.map((c) => c.value)).toEqual(['a', 'abc']);
    expect(controller.current).toBe('saving');
    writes.calls[1].resolve();
    await settle();
    expect(controller.current).toBe('saved');
    controller.close();
  });

  it('does not show "Saved" for a write begun before the last change', async () => {
    const { controller, writes, edit } = setUp();
    controller.markLoaded(true);
    edit('a');
    await vi.advanceTimersByTimeAsync(700);
    edit('ab');
    writes.calls[0].resolve();
    await settle();
    expect(controller.current).toBe('dirty');
    await vi.advanceTimersByTimeAsync(700);
    expect(writes.calls[1].value).toBe('ab');
    controller.close();
  });

  it.each([
    // closeWrite, what happened before closing, writes made by the close
    ['changed', 'nothing', 0],
    ['changed', 'saved change', 1],
    ['changed', 'pending change', 1],
    ['dirty', 'saved change', 0],
    ['dirty', 'pending change', 1],
    ['dirty', 'failed save', 1],
  ] as const)('closeWrite %s after %s writes %i more time(s)', async (closeWrite, before, closeWrites) => {
    const { controller, writes, edit } = setUp(closeWrite);
    controller.markLoaded(true);
    if (before !== 'nothing') {
      edit('a');
      if (before !== 'pending change') {
        await vi.advanceTimersByTimeAsync(700);
        if (before === 'saved change') writes.calls[0].resolve();
        else writes.calls[0].reject('disk full');
        await settle();
      }
    }
    const made = writes.calls.length;
    controller.close();
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes.calls.length - made).toBe(closeWrites);
    if (closeWrites) expect(writes.calls.at(-1)!.value).toBe('a');
  });

  it('writes on close the content as it was at closing, after a hanging write', async () => {
    const { controller, writes, edit } = setUp('dirty');
    controller.markLoaded(true);
    edit('a');
    await vi.advanceTimersByTimeAsync(700);
    edit('ab');
    controller.close();
    edit('changed after close');
    expect(writes.calls).toHaveLength(1);
    writes.calls[0].resolve();
    await settle();
    expect(writes.calls.map((c) => c.value)).toEqual(['a', 'ab']);
  });

  it('never writes a file whose load failed', async () => {
    const { controller, writes, edit } = setUp();
    controller.markLoaded(false);
    expect(controller.current).toBe('saved');
    edit('over the damaged file');
    expect(controller.current).toBe('dirty');
    await vi.advanceTimersByTimeAsync(5000);
    await flushEditors();
    controller.close();
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes.calls).toHaveLength(0);
  });

  it('orders the writes of two editors of the same file, the closed one first', async () => {
    const first = setUp('dirty', 'same.qvgraph');
    first.controller.markLoaded(true);
    first.edit('old');
    first.controller.close();
    const second = setUp('dirty', 'same.qvgraph');
    second.controller.markLoaded(true);
    second.edit('new');
    await vi.advanceTimersByTimeAsync(700);
    expect(first.writes.calls).toHaveLength(1);
    expect(second.writes.calls).toHaveLength(0);
    first.writes.calls[0].resolve();
    await settle();
    expect(second.writes.calls.map((c) => c.value)).toEqual(['new']);
    second.controller.close();
  });

  it('flushEditors writes what waits at once and settles when it is written', async () => {
    const { controller, writes, edit } = setUp();
    controller.markLoaded(true);
    edit('a');
    let flushed = false;
    void flushEditors().then(() => (flushed = true));
    await settle();
    expect(writes.calls.map((c) => c.value)).toEqual(['a']);
    expect(flushed).toBe(false);
    writes.calls[0].resolve();
    await settle();
    expect(flushed).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes.calls).toHaveLength(1);
    controller.close();
  });

  it('flushEditors first takes what the view still holds, and writes it', async () => {
    const writes = controlledWrites();
    let content = 'v0';
    const controller = new SaveController<string>({
      path: `notes/${++fileNumber}.qslides`,
      delayMs: 700,
      closeWrite: 'dirty',
      snapshot: () => content,
      write: writes.write,
      onState: () => {},
      onError: () => {},
      takePending: () => {
        if (content === 'v0') {
          content = 'typed';
          controller.changed();
        }
      },
    });
    fixtures.push({ controller, writes });
    controller.markLoaded(true);
    void flushEditors();
    await settle();
    expect(writes.calls.map((c) => c.value)).toEqual(['typed']);
    writes.calls[0].resolve();
    await vi.advanceTimersByTimeAsync(5000);
    expect(writes.calls).toHaveLength(1);
    controller.close();
  });
});
