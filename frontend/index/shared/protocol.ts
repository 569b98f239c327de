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

// Events every view may hear.
export const BACKEND_EVENTS = [
  'fs-changed',
  'data-changed',
  'pty-output',
  'pty-exit',
  'ai-chunk',
  'ai-wait',
  'ai-fallback',
  DRAG_DROP_EVENT,
] as const;

// Events that count as taken only once the page's handlers have finished with them: a handler may answer a
// promise, and the back end holds further output of its sender meanwhile (flow control of the terminal).
export const PACED_EVENTS: readonly string[] = ['pty-output'];

// The test host's event stream: the page that reports what it has taken names itself and its paced events
// when it connects, then sends JSON arrays of the seqs it has taken over a WebSocket at the report path (with
// the same key and client in its query).
export const EVENT_STREAM = {
  path: '/events',
  takenPath: '/events/taken',
  clientParam: 'client',
  pacedParam: 'paced',
} as const;

// The program's identifier: it names the settings folder under the user's config directory.
export const APP_IDENTIFIER = 'app.quorvella.desktop';
