import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

// The widget: every write is recorded with its callback, which the test runs to mark the chunk processed.
const widgets: FakeTerminal[] = [];
class FakeTerminal {
  written: string[] = [];
  callbacks: Array<() => void> = [];
  disposed = false;
  rows = 24;
  cols = 80;
  options = { fontFamily: 'x' };
  textarea = document.createElement('textarea');
  typed?: (data: string) => void;
  constructor() {
    widgets.push(this);
  }
  loadAddon() {}
  open() {}
  focus() {}
  dispose() {
    this.disposed = true;
  }
  onData(listener: (data: string) => void) {
    this.typed = listener;
    return { dispose: () => (this.typed = undefined) };
  }
  write(chunk: string, done?: () => void) {
    this.written.push(chunk);
    if (done) this.callbacks.push(done);
  }
}
vi.mock('@xterm/xterm', () => ({ Terminal: FakeTerminal }));
vi.mock('@xterm/addon-fit', () => ({ FitAddon: class { fit() {} } }));

// The bridge: handlers by event name, and each command answered when the test says so.
const handlers = new Map<string, (message: { payload: unknown }) => unknown>();
const unlistened: string[] = [];
vi.mock('../../shared/bridge', () => ({
  listen: async (event: string, handler: (message: { payload: unknown }) => unknown) => {
    handlers.set(event, handler);
    return () => unlistened.push(event);
  },
}));
let spawnAnswer: { resolve: (id: number) => void; reject: (error: unknown) => void };
const calls: Array<[string, ...unknown[]]> = [];
vi.mock('../../shared/backendApi', () => ({
  backendApi: {
    ptySpawn: () => new Promise((resolve, reject) => (spawnAnswer = { resolve, reject })),
    ptyWrite: async (...args: unknown[]) => calls.push(['write', ...args]),
    ptyResize: async (...args: unknown[]) => calls.push(['resize', ...args]),
    ptyClose: async (...args: unknown[]) => calls.push(['close', ...args]),
  },
}));

const { startTerminalSession } = await import('./startTerminalSession');
type ShellHandle = import('./startTerminalSession').ShellHandle;

const settle = () => new Promise((r) => setTimeout(r, 0));

function start() {
  const handles = new Map<number, ShellHandle | null>();
  const exits: number[] = [];
  const activity: number[] = [];
  const glow: boolean[] = [];
  const session = startTerminalSession(document.createElement('div'), {
    sessionKey: 7,
    register: (key, handle) => handles.set(key, handle),
    onExit: (key) => exits.push(key),
    onActivity: (key) => activity.push(key),
    setGlow: (lit) => glow.push(lit),
  });
  return { session, handles, exits, activity, glow, widget: widgets[widgets.length - 1] };
}
const output = (id: number, chunk: string) => handlers.get('pty-output')!({ payload: { id, chunk } });

beforeEach(() => {
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      disconnect() {}
    },
  );
  calls.length = 0;
  unlistened.length = 0;
  handlers.clear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('a terminal session', () => {
  test('writes through its handle go nowhere before the id, then reach the shell', async () => {
    const s = start();
    await settle();
    s.handles.get(7)!.write('early\r');
    s.widget.typed!('k');
    expect(calls).toEqual([]);
    spawnAnswer.resolve(4);
    await settle();
    s.handles.get(7)!.write('ls\r');
    await settle();
    expect(calls.filter(([name]) => name === 'write')).toEqual([['write', 4, 'ls\r']]);
  });

  test('a prompt heard before the spawn answers is shown, and taken only when the widget has processed it', async () => {
    const s = start();
    await settle();
    let taken = false;
    (output(4, 'prompt$ ') as Promise<void>).then(() => (taken = true));
    expect(s.widget.written).toEqual([]);
    spawnAnswer.resolve(4);
    await settle();
    expect(s.widget.written).toEqual(['prompt$ ']);
    expect(taken).toBe(false);
    s.widget.callbacks.forEach((done) => done());
    await settle();
    expect(taken).toBe(true);
    expect(s.activity).toEqual([7]);
  });

  test('a removal during the spawn closes the session once its id arrives and releases held output', async () => {
    const s = start();
    await settle();
    let released = false;
    (output(4, 'x') as Promise<void>).then(() => (released = true));
    s.session.remove();
    await settle();
    expect(released).toBe(true);
    expect(s.handles.get(7)).toBeNull();
    expect(s.widget.disposed).toBe(true);
    expect(unlistened.sort()).toEqual(['pty-exit', 'pty-output']);
    spawnAnswer.resolve(4);
    await settle();
    expect(calls).toEqual([['close', 4]]);
  });

  test('a failed spawn writes the failure line and the tab stays', async () => {
    const s = start();
    await settle();
    spawnAnswer.reject('no workspace folder set');
    await settle();
    expect(s.widget.written).toEqual(['\r\n[failed to start shell: no workspace folder set]\r\n']);
    expect(s.exits).toEqual([]);
    expect(output(4, 'x')).toBeUndefined();
  });

  test.each<[string, number | null, number, boolean]>([
    ['its own exit ends it', null, 4, true],
    ["another session's exit does not", null, 5, false],
    ['an exit heard before the id ends it once the id arrives', 4, 4, true],
  ])('%s', async (_, exitBeforeId, id, ends) => {
    const s = start();
    await settle();
    if (exitBeforeId !== null) handlers.get('pty-exit')!({ payload: exitBeforeId });
    spawnAnswer.resolve(4);
    await settle();
    if (exitBeforeId === null) handlers.get('pty-exit')!({ payload: id });
    expect(s.exits).toEqual(ends ? [7] : []);
    expect(s.widget.written.includes('\r\n\x1b[90m[session ended]\x1b[0m\r\n')).toBe(ends);
  });

  test('the first chunk lights the glow, later ones keep it lit without a change; it goes out 900 ms after the last', async () => {
    const s = start();
    await settle();
    spawnAnswer.resolve(4);
    await settle();
    vi.useFakeTimers();
    output(4, 'a');
    vi.advanceTimersByTime(800);
    output(4, 'b');
    vi.advanceTimersByTime(800);
    expect(s.glow).toEqual([true]);
    vi.advanceTimersByTime(100);
    expect(s.glow).toEqual([true, false]);
    output(5, 'hidden shell');
    expect(s.glow).toEqual([true, false]);
    output(4, 'c');
    expect(s.glow).toEqual([true, false, true]);
  });

  test('removal of a live session closes it and releases what the widget has not processed', async () => {
    const s = start();
    await settle();
    spawnAnswer.resolve(4);
    await settle();
    let taken = false;
    (output(4, 'x') as Promise<void>).then(() => (taken = true));
    s.session.remove();
    await settle();
    expect(taken).toBe(true);
    expect(calls).toContainEqual(['close', 4]);
  });
});
