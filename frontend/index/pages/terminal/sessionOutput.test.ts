import { describe, expect, test } from 'vitest';
import type { PtyOutput } from '../../shared/protocol';
import { createSessionOutput } from './sessionOutput';

// A widget whose write callbacks the test runs; `taken` lists the events whose promise has settled.
function setup() {
  const written: string[] = [];
  const callbacks: Array<() => void> = [];
  const taken: string[] = [];
  let shown = 0;
  const output = createSessionOutput(
    (chunk, done) => {
      written.push(chunk);
      callbacks.push(done);
    },
    () => shown++,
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
  return { output, written, taken, deliver, settle, processAll, shown: () => shown };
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
});
