// Names the page and the back end agree on.

// The headers of a command request and of its answer.
export const IPC_HEADERS = {
  key: 'X-Quorvella-Key',
  callback: 'X-Quorvella-Callback',
  error: 'X-Quorvella-Error',
  status: 'X-Quorvella-Status',
  eventsThrough: 'X-Quorvella-Events-Through',
} as const;

// The window's file drag-and-drop: enter, over, drop, leave.
export const DRAG_DROP_EVENT = 'qv://drag-drop';

type Position = { x: number; y: number };
export type DragDropPayload =
  | { type: 'enter'; paths: string[]; position: Position }
  | { type: 'over'; position: Position }
  | { type: 'drop'; paths: string[]; position: Position }
  | { type: 'leave' };
// A piece of a terminal session's output.
export type PtyOutput = { id: number; chunk: string };
// A piece of an assistant answer, a wait before the service is asked again, a move to the next service.
export type AiChunk = { id: string; delta: string; provider: string };
export type AiWait = { id: string; seconds: number; provider: string };
export type AiFallback = { id: string; from: string; to: string; reason: string };

// Every event the back end sends, with its payload.
export type BackendEvents = {
  'fs-changed': null;
  'data-changed': null;
  'pty-output': PtyOutput;
  // The id of the session that ended.
  'pty-exit': number;
  'ai-chunk': AiChunk;
  'ai-wait': AiWait;
  'ai-fallback': AiFallback;
  [DRAG_DROP_EVENT]: DragDropPayload;
};
export type BackendEvent = keyof BackendEvents;

const everyEvent: { [E in BackendEvent]: true } = {
  'fs-changed': true,
  'data-changed': true,
  'pty-output': true,
  'pty-exit': true,
  'ai-chunk': true,
  'ai-wait': true,
  'ai-fallback': true,
  [DRAG_DROP_EVENT]: true,
};
export const BACKEND_EVENTS = Object.keys(everyEvent) as BackendEvent[];

// Events that count as taken only once the page's handlers have finished with them: a handler may answer a
// promise, and the back end holds further output of its sender meanwhile (flow control of the terminal).
export const PACED_EVENTS: readonly BackendEvent[] = ['pty-output'];

// The bridge global, window.__QUORVELLA__: the shell's injected script sets `key` (and `mediaBase` in the
// window), the page adds what the shell calls.
export type BridgeGlobal = {
  key: string;
  // The window's address for audio and video, which its media player cannot fetch over a custom scheme.
  mediaBase?: string;
  // Set by the window program: whether its window is the active one (shared/windowActivity.ts).
  windowActive?: boolean;
  dispatchEvent?: (seq: number, name: string, payload: unknown) => Promise<void> | undefined;
  callback?: (id: number, ok: boolean, value: unknown, eventsThrough: number) => void;
  // For the shell's injected scripts (the opener's link clicks).
  invoke?: <T = unknown>(command: string, args?: Record<string, unknown>) => Promise<T>;
  // The window awaits this when it is closing (every editor's waiting save written), then closes.
  flushEditors?: () => Promise<void>;
};

// The test host's event stream: the page that reports what it has taken names itself and its paced events
// when it connects, then sends JSON arrays of the seqs it has taken over a WebSocket at the report path (with
// the same key and client in its query).
export const EVENT_STREAM = {
  path: '/events',
  takenPath: '/events/taken',
  clientParam: 'client',
  pacedParam: 'paced',
} as const;
