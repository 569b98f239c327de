import { afterEach, describe, expect, test, vi } from 'vitest';

// The test host's transport: a stand-in event stream and a server that answers `listen` and records the
// reports of taken events.
class FakeEventSource {
  static last: FakeEventSource;
  listeners = new Map<string, (e: { data: string; lastEventId: string }) => void>();
  constructor(public url: string) {
    FakeEventSource.last = this;
  }
  addEventListener(name: string, listener: (e: { data: string; lastEventId: string }) => void) {
    this.listeners.set(name, listener);
  }
  send(name: string, seq: number, payload: unknown) {
    this.listeners.get(name)?.({ data: JSON.stringify(payload), lastEventId: String(seq) });
  }
}

async function loadBridge() {
  vi.resetModules();
  const reports: number[][] = [];
  vi.stubGlobal('EventSource', FakeEventSource);
  vi.stubGlobal('__QUORVELLA__', undefined);
  window.__QUORVELLA__ = { key: 'k' };
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      if (url === '/events/taken') reports.push(JSON.parse(String(init.body)).seqs);
      return new Response('1', { headers: { 'X-Quorvella-Status': 'ok' } });
    }),
  );
  const bridge = await import('./bridge');
  bridge.installBridge();
  return { bridge, reports };
}
const settle = () => new Promise((r) => setTimeout(r, 0));

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__QUORVELLA__;
});

describe('events through the test host', () => {
  test('the stream names the page as a client that reports its paced events', async () => {
    await loadBridge();
    const query = new URL(FakeEventSource.last.url, 'http://x').searchParams;
    expect(query.get('paced')).toBe('pty-output');
    expect(query.get('client')).toMatch(/^[0-9a-f]{24}$/);
  });

  test('a paced event is reported taken once its handlers have settled; a throwing one at once', async () => {
    const { bridge, reports } = await loadBridge();
    let finish!: () => void;
    await bridge.listen('pty-output', () => new Promise<void>((resolve) => (finish = resolve)));
    FakeEventSource.last.send('pty-output', 5, { id: 1, chunk: 'a' });
    await settle();
    expect(reports).toEqual([]);
    finish();
    await settle();
    expect(reports).toEqual([[5]]);
    await bridge.listen('pty-output', () => {
      throw new Error('bad handler');
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    FakeEventSource.last.send('pty-output', 6, { id: 1, chunk: 'b' });
    finish();
    await settle();
    expect(reports.flat()).toEqual([5, 6]);
    expect(logged).toHaveBeenCalled();
  });

  test('other events are not reported, whatever their handlers answer', async () => {
    const { bridge, reports } = await loadBridge();
    let heard = 0;
    await bridge.listen('fs-changed', () => new Promise(() => heard++));
    FakeEventSource.last.send('fs-changed', 3, null);
    await settle();
    expect(heard).toBe(1);
    expect(reports).toEqual([]);
  });
});
