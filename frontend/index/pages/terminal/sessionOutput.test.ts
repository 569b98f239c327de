// @vitest-environment node
import { describe, expect, test, vi } from 'vitest';
import type { PtyOutput } from '../../shared/protocol';
import { createSessionOutput, STALL_MS } from './sessionOutput';

// A widget whose write callbacks the test runs; `taken` lists the events whose promise has settled.
function setup() {
  const written: string[] = [];
  const callbacks: Array<() => void> = [];
  const taken: string[] = [];
  let shown = 0;
  let stalls = 0;
  const output = createSessionOutput(
    (chunk, done) => {
      written.push(chunk);
      callbacks.push(done);
    },
    () => shown++,
    () => stalls++,
  );
  const deliver = (event: PtyOutput) => {
    const settled = output.take(event);
    if (settled) settled.then(() => taken.push(event.chunk));
    else taken.push(event.chunk);
  };
  const settle = () => new Promise((r) => setTimeout(r, 0));
  const processAll = async () => {
    callbacks.splice(0).forEach((done) => done());
    await settle();
  };
  return { output, written, callbacks, taken, deliver, settle, processAll, shown: () => shown, stalls: () => stalls };
}

describe('session output', () => {
  test('an event is taken only once the widget has processed its chunk', async () => {
    const s = setup();
    s.output.known(3);
    s.deliver({ id: 3, chunk: 'a' });
    s.deliver({ id: 3, chunk: 'b' });
    await s.settle();
    expect(s.written).toEqual(['a', 'b']);
    expect(s.taken).toEqual([]);
    await s.processAll();
    expect(s.taken).toEqual(['a', 'b']);
    expect(s.shown()).toBe(2);
  });

  test("another session's output is taken at once and not shown", async () => {
    const s = setup();
    s.output.known(3);
    s.deliver({ id: 4, chunk: 'x' });
    expect(s.written).toEqual([]);
    expect(s.taken).toEqual(['x']);
  });

  test.each<[string, PtyOutput[], number, string[], string[]]>([
    [
      'only the chunks of the id that arrives are shown, in order',
      [
        { id: 2, chunk: 'prompt$ ' },
        { id: 9, chunk: 'other' },
        { id: 2, chunk: 'more' },
      ],
      2,
      ['prompt$ ', 'more'],
      ['other'],
    ],
    ['nothing of its own: all are dropped', [{ id: 1, chunk: 'x' }], 5, [], ['x']],
  ])('output before the id: %s', async (_, early, id, shown, droppedAtOnce) => {
    const s = setup();
    early.forEach(s.deliver);
    await s.settle();
    expect(s.written).toEqual([]);
    expect(s.taken).toEqual([]);
    s.output.known(id);
    await s.settle();
    expect(s.written).toEqual(shown);
    expect(s.taken).toEqual(droppedAtOnce);
    await s.processAll();
    expect([...s.taken].sort()).toEqual(early.map((e) => e.chunk).sort());
  });

  test('held output is shown before output heard after the id', async () => {
    const s = setup();
    s.deliver({ id: 1, chunk: 'early' });
    s.output.known(1);
    s.deliver({ id: 1, chunk: 'late' });
    expect(s.written).toEqual(['early', 'late']);
  });

  test('a stop releases what is held and what the widget has not processed, and shows nothing more', async () => {
    const s = setup();
    s.deliver({ id: 1, chunk: 'held' });
    s.output.stop();
    await s.settle();
    expect(s.taken).toEqual(['held']);
    const t = setup();
    t.output.known(1);
    t.deliver({ id: 1, chunk: 'unprocessed' });
    t.output.stop();
    await t.settle();
    expect(t.taken).toEqual(['unprocessed']);
    t.deliver({ id: 1, chunk: 'after' });
    expect(t.written).toEqual(['unprocessed']);
  });

  test('a widget that processes nothing while chunks wait is reported once and its chunks count as taken', async () => {
    vi.useFakeTimers();
    try {
      const s = setup();
      s.output.known(1);
      s.deliver({ id: 1, chunk: 'a' });
      s.deliver({ id: 1, chunk: 'b' });
      // Progress keeps the widget counted as working.
      vi.advanceTimersByTime(STALL_MS - 1);
      s.callbacks.shift()!();
      vi.advanceTimersByTime(STALL_MS - 1);
      await vi.advanceTimersByTimeAsync(0);
      expect(s.stalls()).toBe(0);
      expect(s.taken).toEqual(['a']);
      await vi.advanceTimersByTimeAsync(1);
      expect(s.stalls()).toBe(1);
      expect(s.taken).toEqual(['a', 'b']);
      // A late callback of the stopped widget changes nothing; later chunks are written and watched again.
      s.callbacks.shift()!();
      s.deliver({ id: 1, chunk: 'c' });
      expect(s.written).toEqual(['a', 'b', 'c']);
      await vi.advanceTimersByTimeAsync(STALL_MS);
      expect(s.stalls()).toBe(2);
      // Nothing waiting, nothing watched.
      await vi.advanceTimersByTimeAsync(STALL_MS * 3);
      expect(s.stalls()).toBe(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
