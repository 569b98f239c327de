// The page's one door to the back end. One module, two transports, chosen by the origin the page came from:
// the window's own schemes (quorvella:, ipc:, asset:), or the test host's HTTP server on 127.0.0.1.
import {
  BACKEND_EVENTS,
  EVENT_STREAM,
  IPC_HEADERS,
  PACED_EVENTS,
  type BackendEvent,
  type BackendEvents,
  type BridgeGlobal,
} from './protocol';

export type EventMessage<T = unknown> = { event: string; id: number; payload: T };
// A handler of a paced event may answer a promise: the event counts as taken once it settles.
type Handler = (message: EventMessage<any>) => unknown;

declare global {
  interface Window {
    __QUORVELLA__?: BridgeGlobal;
    webkit?: { messageHandlers?: { ipc?: { postMessage: (message: unknown) => void } } };
  }
}

// How long a job's answer waits for events it sent that this page cannot have seen (a dropped stream).
const EVENT_CATCH_UP_MS = 2000;
// How long unsent reports of taken events wait before their closed socket is opened again.
const REPORTS_RETRY_MS = 1000;

const isWindowShell = () => location.protocol === 'quorvella:';
const globals = (): BridgeGlobal => window.__QUORVELLA__ ?? { key: '' };

const handlers = new Map<string, Map<number, Handler>>();
let nextId = 1;
let lastSeenSeq = 0;
const seqWaiters: Array<{ seq: number; done: () => void }> = [];
let useMessageChannel = false;
const pendingCallbacks = new Map<number, (ok: boolean, value: unknown, eventsThrough: number) => void>();

const isThenable = (value: unknown): value is PromiseLike<unknown> =>
  typeof (value as PromiseLike<unknown> | null)?.then === 'function';

// Runs every handler of the event. For a paced event it answers the promise that all handlers have settled,
// which the shell waits for before it counts the event taken; a handler that throws or rejects settles too.
function deliver(seq: number, name: string, payload: unknown): Promise<void> | undefined {
  if (seq > lastSeenSeq) lastSeenSeq = seq;
  const paced = PACED_EVENTS.includes(name as BackendEvent);
  const unsettled: Promise<unknown>[] = [];
  for (const [id, handler] of handlers.get(name) ?? []) {
    try {
      const result = handler({ event: name, id, payload });
      if (paced && isThenable(result)) unsettled.push(Promise.resolve(result).catch((error) => console.error(error)));
    } catch (error) {
      console.error(error);
    }
  }
  for (let i = seqWaiters.length - 1; i >= 0; i--) {
    if (seqWaiters[i].seq <= lastSeenSeq) seqWaiters.splice(i, 1)[0].done();
  }
  return unsettled.length ? Promise.all(unsettled).then(() => undefined) : undefined;
}

function eventsSeen(seq: number): Promise<void> {
  if (seq <= lastSeenSeq) return Promise.resolve();
  return new Promise((resolve) => {
    const waiter = { seq, done: () => resolve() };
    seqWaiters.push(waiter);
    setTimeout(() => {
      const at = seqWaiters.indexOf(waiter);
      if (at >= 0) seqWaiters.splice(at, 1);
      resolve();
    }, EVENT_CATCH_UP_MS);
  });
}

// Test host: one server-sent event stream, with a listener for each event name ever asked for. The page
// reports the paced events it has taken, so the host holds the back end's output as the window does. The
// reports go over a WebSocket of their own: all that is taken in one turn of the event loop leaves at once as
// one message, without the cost and the round trip of a request each.
let eventSource: EventSource | null = null;
const streamNames = new Set<string>();
const streamClient = Array.from(crypto.getRandomValues(new Uint8Array(12)), (b) => b.toString(16).padStart(2, '0')).join('');
const unreported: number[] = [];
let reportQueued = false;
let reports: WebSocket | null = null;

function openReports(): WebSocket {
  const query = new URLSearchParams({ key: globals().key, [EVENT_STREAM.clientParam]: streamClient });
  const socket = new WebSocket(`ws://${location.host}${EVENT_STREAM.takenPath}?${query}`);
  socket.addEventListener('open', sendReport);
  // Another opens for the next report, or a second later for what is still unsent.
  socket.addEventListener('close', () => {
    if (reports !== socket) return;
    reports = null;
    if (unreported.length) setTimeout(sendReport, REPORTS_RETRY_MS);
  });
  return socket;
}

function sendReport() {
  reportQueued = false;
  reports ??= openReports();
  if (reports.readyState !== WebSocket.OPEN || !unreported.length) return;
  reports.send(JSON.stringify(unreported.splice(0)));
}

function reportTaken(seq: number) {
  unreported.push(seq);
  if (reportQueued) return;
  reportQueued = true;
  queueMicrotask(sendReport);
}

function openEventSource(): EventSource {
  const query = new URLSearchParams({
    key: globals().key,
    [EVENT_STREAM.clientParam]: streamClient,
    [EVENT_STREAM.pacedParam]: PACED_EVENTS.join(','),
  });
  return new EventSource(`${EVENT_STREAM.path}?${query}`);
}

function streamEvent(name: BackendEvent) {
  if (isWindowShell() || streamNames.has(name)) return;
  eventSource ??= openEventSource();
  streamNames.add(name);
  const paced = PACED_EVENTS.includes(name);
  eventSource.addEventListener(name, (e) => {
    const message = e as MessageEvent<string>;
    const seq = Number(message.lastEventId) || 0;
    const settled = deliver(seq, name, JSON.parse(message.data));
    if (!paced) return;
    if (settled) settled.then(() => reportTaken(seq));
    else reportTaken(seq);
  });
}

function installShellCallbacks() {
  const g = globals();
  g.dispatchEvent = deliver;
  g.callback = (id, ok, value, eventsThrough) => pendingCallbacks.get(id)?.(ok, value, eventsThrough);
}

// Called once before the page renders: the shell's injected scripts get `invoke`; in the window the shell calls
// back through the globals, on the test host the event stream opens for every back-end event, so job answers
// can wait for their events.
export function installBridge(): void {
  const shellGlobals = window.__QUORVELLA__;
  if (!shellGlobals) return;
  shellGlobals.invoke = invoke;
  if (isWindowShell()) installShellCallbacks();
  else BACKEND_EVENTS.forEach(streamEvent);
}

// Registers what the window awaits when it is closing.
export function registerCloseFlush(flush: () => Promise<void>): void {
  const shellGlobals = window.__QUORVELLA__;
  if (shellGlobals) shellGlobals.flushEditors = flush;
}

function ipcUrl(command: string) {
  const path = encodeURIComponent(command);
  return isWindowShell() ? `ipc://localhost/${path}` : `/ipc/${path}`;
}

function viaMessageChannel(command: string, body: string, ok: number, err: number): Promise<unknown> {
  return new Promise((resolve, reject) => {
    pendingCallbacks.set(ok, (success, value, eventsThrough) => {
      pendingCallbacks.delete(ok);
      eventsSeen(eventsThrough).then(() => (success ? resolve(value) : reject(value)));
    });
    window.webkit!.messageHandlers!.ipc!.postMessage({
      cmd: command,
      callback: ok,
      error: err,
      payload: body,
      key: globals().key,
    });
  });
}

async function viaProtocol(command: string, body: string, ok: number, err: number): Promise<unknown> {
  const response = await fetch(ipcUrl(command), {
    method: 'POST',
    body,
    headers: {
      'Content-Type': 'application/json',
      [IPC_HEADERS.key]: globals().key,
      [IPC_HEADERS.callback]: String(ok),
      [IPC_HEADERS.error]: String(err),
    },
  });
  const value = JSON.parse(await response.text());
  await eventsSeen(Number(response.headers.get(IPC_HEADERS.eventsThrough) ?? 0));
  if (response.headers.get(IPC_HEADERS.status) === 'ok') return value;
  throw value;
}

// Sends one command; resolves with its value, rejects with its error text.
export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const ok = nextId++;
  const err = nextId++;
  const body = JSON.stringify(args ?? {});
  if (useMessageChannel && window.webkit?.messageHandlers?.ipc) {
    return (await viaMessageChannel(command, body, ok, err)) as T;
  }
  try {
    return (await viaProtocol(command, body, ok, err)) as T;
  } catch (failure) {
    // A network-level failure (blocked scheme or policy) moves every later request to the message channel.
    if (failure instanceof TypeError && isWindowShell() && window.webkit?.messageHandlers?.ipc) {
      useMessageChannel = true;
      return (await viaMessageChannel(command, body, ok, err)) as T;
    }
    throw failure;
  }
}

// Subscribes to a back-end event; resolves to the function that unsubscribes.
export async function listen<E extends BackendEvent>(
  event: E,
  handler: (message: EventMessage<BackendEvents[E]>) => unknown,
): Promise<() => void> {
  const id = (await invoke<number>('plugin:event|listen', { event, target: { kind: 'Any' }, handler: nextId++ })) ?? 0;
  streamEvent(event);
  if (!handlers.has(event)) handlers.set(event, new Map());
  handlers.get(event)!.set(id, handler as Handler);
  return () => {
    handlers.get(event)?.delete(id);
    invoke('plugin:event|unlisten', { event, eventId: id }).catch(() => {});
  };
}

// The address at which the local-file protocol serves an absolute path.
export function convertFileSrc(path: string): string {
  const encoded = encodeURIComponent(path);
  return isWindowShell() ? `asset://localhost/${encoded}` : `${location.origin}/asset/${encoded}`;
}

// The address an <audio> or <video> element plays an absolute path from.
export function convertMediaSrc(path: string): string {
  const base = globals().mediaBase;
  return isWindowShell() && base ? `${base}${encodeURIComponent(path)}` : convertFileSrc(path);
}
