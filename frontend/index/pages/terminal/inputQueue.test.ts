// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { createInputQueue, MAX_WRITE } from './inputQueue';

// A send whose answers the test releases one by one.
function heldSend() {
  const sent: string[] = [];
  const answers: Array<(ok: boolean) => void> = [];
  const send = (data: string) => {
    sent.push(data);
    return new Promise<void>((resolve, reject) => answers.push((ok) => (ok ? resolve() : reject(new Error('x')))));
  };
  const answer = async (ok = true) => {
    answers.shift()!(ok);
    await new Promise((r) => setTimeout(r, 0));
  };
  return { sent, send, answer };
}

describe('input queue', () => {
  test('one write in flight; what is typed meanwhile is joined into the next, in order', async () => {
    const { sent, send, answer } = heldSend();
    const queue = createInputQueue(send);
    queue.push('l');
    queue.push('s');
    queue.push(' -a');
    expect(sent).toEqual(['l']);
    await answer();
    expect(sent).toEqual(['l', 's -a']);
    queue.push('\r');
    await answer();
    await answer();
    expect(sent).toEqual(['l', 's -a', '\r']);
  });

  test('a failed write does not stop the next', async () => {
    const { sent, send, answer } = heldSend();
    const queue = createInputQueue(send);
    queue.push('a');
    queue.push('b');
    await answer(false);
    expect(sent).toEqual(['a', 'b']);
  });

  test.each<[string, string, number[]]>([
    ['a paste larger than one write goes in pieces', 'x'.repeat(MAX_WRITE * 2 + 5), [MAX_WRITE, MAX_WRITE, 5]],
    [
      'a cut never splits a surrogate pair',
      'x'.repeat(MAX_WRITE - 1) + '😀' + 'y',
      [MAX_WRITE - 1, 3],
    ],
  ])('%s', async (_, text, sizes) => {
    const { sent, send, answer } = heldSend();
    const queue = createInputQueue(send);
    queue.push(text);
    for (let i = 1; i < sizes.length; i++) await answer();
    expect(sent.map((s) => s.length)).toEqual(sizes);
    expect(sent.join('')).toBe(text);
  });

  test('after stop nothing more is sent', async () => {
    const { sent, send, answer } = heldSend();
    const queue = createInputQueue(send);
    queue.push('a');
    queue.push('b');
    queue.stop();
    queue.push('c');
    await answer();
    expect(sent).toEqual(['a']);
  });
});
