import { afterEach, describe, expect, test, vi } from 'vitest';

// The test host's transport: a stand-in event stream, a server that answers `listen`, and a stand-in
// WebSocket that records the reports of taken events.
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

class FakeWebSocket {
  static readonly OPEN = 1;
  static all: FakeWebSocket[] = [];
  static opensAtOnce = true;
  readyState = 0;
  sent: number[][] = [];
  listeners = new Map<string, () => void>();
  constructor(public url: string) {
    FakeWebSocket.all.push(this);
    if (FakeWebSocket.opensAtOnce) queueMicrotask(() => this.open());
  }
  addEventListener(name: string, listener: () => void) {
    this.listeners.set(name, listener);
  }
  send(message: string) {
    this.sent.push(JSON.parse(message));
  }
  open() {
    this.readyState = FakeWebSocket.OPEN;
    this.listeners.get('open')?.();
  }
  close() {
    this.readyState = 3;
    this.listeners.get('close')?.();
  }
}

async function loadBridge() {
  vi.resetModules();
  FakeWebSocket.all = [];
  FakeWebSocket.opensAtOnce = true;
  vi.stubGlobal('EventSource', FakeEventSource);
  vi.stubGlobal('WebSocket', FakeWebSocket);
  vi.stubGlobal('__QUORVELLA__', undefined);
  window.__QUORVELLA__ = { key: 'k' };
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => new Response('1', { headers: { 'X-Quorvella-Status': 'ok' } })),
  );
  const bridge = await import('./bridge');
  bridge.installBridge();
  // Every message of every reports socket, in order.
  const reports = {
    get all() {
      return FakeWebSocket.all.flatMap((socket) => socket.sent);
    },
  };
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
    expect(reports.all).toEqual([]);
    finish();
    await settle();
    expect(reports.all).toEqual([[5]]);
    await bridge.listen('pty-output', () => {
      throw new Error('bad handler');
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    FakeEventSource.last.send('pty-output', 6, { id: 1, chunk: 'b' });
    finish();
    await settle();
    expect(reports.all.flat()).toEqual([5, 6]);
    expect(logged).toHaveBeenCalled();
  });

  test('other events are not reported, whatever their handlers answer', async () => {
    const { bridge, reports } = await loadBridge();
    let heard = 0;
    await bridge.listen('fs-changed', () => new Promise(() => heard++));
    FakeEventSource.last.send('fs-changed', 3, null);
    await settle();
    expect(heard).toBe(1);
    expect(reports.all).toEqual([]);
  });

  test('the reports socket names the host, the key and the client of the stream', async () => {
    const { bridge } = await loadBridge();
    await bridge.listen('pty-output', () => undefined);
    FakeEventSource.last.send('pty-output', 1, { id: 1, chunk: 'a' });
    await settle();
    const url = new URL(FakeWebSocket.all[0].url);
    const stream = new URL(FakeEventSource.last.url, 'http://x').searchParams;
    expect(`${url.protocol}//${url.host}${url.pathname}`).toBe(`ws://${location.host}/events/taken`);
    expect(url.searchParams.get('key')).toBe('k');
    expect(url.searchParams.get('client')).toBe(stream.get('client'));
  });

  test.each([
    { case: 'taken in one turn: one message', opensAtOnce: true, expected: [[1, 2, 3]] },
    { case: 'taken before the socket opens: sent once it opens', opensAtOnce: false, expected: [[1, 2, 3]] },
  ])('$case', async ({ opensAtOnce, expected }) => {
    const { bridge, reports } = await loadBridge();
    FakeWebSocket.opensAtOnce = opensAtOnce;
    await bridge.listen('pty-output', () => undefined);
    for (const seq of [1, 2, 3]) FakeEventSource.last.send('pty-output', seq, { id: 1, chunk: 'x' });
    await settle();
    if (!opensAtOnce) {
      expect(reports.all).toEqual([]);
      FakeWebSocket.all[0].open();
    }
    expect(reports.all).toEqual(expected);
    expect(FakeWebSocket.all).toHaveLength(1);
  });

  test('what a closed socket left unsent goes on a new one a second later', async () => {
    const { bridge, reports } = await loadBridge();
    FakeWebSocket.opensAtOnce = false;
    await bridge.listen('pty-output', () => undefined);
    FakeEventSource.last.send('pty-output', 7, { id: 1, chunk: 'x' });
    await settle();
    vi.useFakeTimers();
    try {
      FakeWebSocket.all[0].close();
      FakeWebSocket.opensAtOnce = true;
      vi.advanceTimersByTime(999);
      expect(FakeWebSocket.all).toHaveLength(1);
      vi.advanceTimersByTime(1);
      expect(FakeWebSocket.all).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
    await settle();
    expect(reports.all).toEqual([[7]]);
  });
});
