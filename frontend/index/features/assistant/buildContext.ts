// The plain text the assistant is given with every message: today's date, the whole schedule, and for a
// class scope the text of the class's files within a budget of characters and a time limit.
import type { FileEntry } from '../../shared/backendApi';
import { toDateKey } from '../../shared/data/dates';
import type { CalendarEvent, TodoItem } from '../../shared/data/records';
import type { ChatScope } from './chatScope';
import { classFiles, courseMatches, isReadable, readingOrder } from './classFiles';
import { backendReads, type ContextReads } from './extractText';
import { cachedText } from './textCache';

export const READING_DEADLINE_MS = 20000;
const SHARE_ONE_CLASS = 0.25;
const SHARE_ALL_CLASSES = 0.1;
const MAX_SCHEDULE_LINES = 200;

// A data file that is not a list, or a record that is not an object, counts as nothing.
async function readList<T>(reads: ContextReads, name: 'calendar' | 'todos'): Promise<Partial<T>[]> {
  try {
    const data = await reads.readData<unknown>(name);
    return Array.isArray(data) ? data.filter((r) => r !== null && typeof r === 'object') : [];
  } catch {
    return [];
  }
}

const text = (value: unknown) => (typeof value === 'string' ? value : value == null ? '' : String(value));
const byKey = <T>(key: (record: T) => string) => (a: T, b: T) => {
  const x = key(a);
  const y = key(b);
  return x < y ? -1 : x > y ? 1 : 0;
};

function scheduleLines(
  events: Partial<CalendarEvent>[],
  todos: Partial<TodoItem>[],
  today: string,
  starClass: string | null,
): string[] {
  const star = (course: unknown) => (starClass !== null && courseMatches(text(course), starClass) ? ' ★' : '');
  const lines = ['', '# SCHEDULE — the authoritative source for what is due'];
  lines.push(
    'Every calendar event and to-do the student has, across all classes.' +
      (starClass !== null ? ` Items marked ★ belong to ${starClass}.` : ''),
  );

  lines.push('', '## Calendar events');
  const sortedEvents = [...events].sort(byKey((e) => text(e.date))).slice(0, MAX_SCHEDULE_LINES);
  if (sortedEvents.length === 0) lines.push('(none)');
  for (const event of sortedEvents) {
    const date = text(event.date);
    lines.push(
      `- ${date}` +
        (date < today ? ' (past)' : '') +
        ` [${text(event.type) || 'event'}]` +
        (event.course ? ` ${text(event.course)}:` : '') +
        ` ${text(event.title)}` +
        (event.notes ? ` — ${text(event.notes)}` : '') +
        star(event.course),
    );
  }

  lines.push('', '## To-do list (not yet done)');
  const open = todos.filter((t) => !t.done);
  const sortedTodos = [...open].sort(byKey((t) => (t.dueDate === undefined ? '9999' : text(t.dueDate))));
  if (sortedTodos.length === 0) lines.push('(nothing outstanding)');
  for (const todo of sortedTodos.slice(0, MAX_SCHEDULE_LINES)) {
    const due = text(todo.dueDate);
    lines.push(
      `- ${text(todo.text)}` +
        (due ? ` (due ${due}${due < today ? ', OVERDUE' : ''})` : ' (no due date)') +
        (todo.course ? ` — ${text(todo.course)}` : '') +
        star(todo.course),
    );
  }
  const done = todos.length - open.length;
  if (done > 0) lines.push(`(${done} completed ${done === 1 ? 'to-do' : 'to-dos'} not shown)`);
  return lines;
}

type Reading = { remaining: number; perFileCap: number; deadline: number };

async function classLines(
  cls: FileEntry,
  reading: Reading,
  onStatus: (status: string) => void,
  reads: ContextReads,
): Promise<string[]> {
  const lines = ['', `# Class: ${cls.name}`];
  const files = classFiles(cls);
  if (files.length === 0) return [...lines, '(no files in this class folder)'];
  for (const file of readingOrder(files.filter(isReadable))) {
    if (reading.remaining <= 0) {
      lines.push(`- ${file.rel_path} (not included — context is full)`);
      continue;
    }
    if (Date.now() > reading.deadline) {
      lines.push(`- ${file.rel_path} (not included — ran out of time reading files)`);
      continue;
    }
    onStatus(`Reading ${file.name}…`);
    const body = (await cachedText(file, reads)).replace(/\n{3,}/g, '\n\n').trim();
    if (!body) {
      lines.push(`- ${file.rel_path} (couldn't read text from this file)`);
      continue;
    }
    const taken = body.slice(0, Math.min(reading.perFileCap, reading.remaining));
    reading.remaining -= taken.length;
    lines.push('', `## File: ${file.rel_path}`, taken);
    if (taken.length < body.length) lines.push('[…truncated]');
  }
  const others = files.filter((file) => !isReadable(file));
  if (others.length > 0) {
    lines.push('', `Other files (not readable as text): ${others.map((file) => file.rel_path).join(', ')}`);
  }
  return lines;
}

export async function buildContext(
  scope: ChatScope,
  tree: FileEntry[],
  budget: number,
  onStatus: (status: string) => void,
  reads: ContextReads = backendReads,
): Promise<string> {
  // The data files keep local calendar days, and so does "today" here.
  const today = toDateKey(new Date());
  const [events, todos] = await Promise.all([
    readList<CalendarEvent>(reads, 'calendar'),
    readList<TodoItem>(reads, 'todos'),
  ]);
  const lines = [`Today's date: ${today}`];
  lines.push(...scheduleLines(events, todos, today, scope.kind === 'class' ? scope.cls.name : null));

  const classes =
    scope.kind === 'all' ? tree.filter((entry) => entry.is_dir) : scope.kind === 'class' ? [scope.cls] : [];
  const share = scope.kind === 'class' ? SHARE_ONE_CLASS : SHARE_ALL_CLASSES;
  const reading: Reading = {
    remaining: budget,
    perFileCap: Math.floor(budget * share),
    deadline: Date.now() + READING_DEADLINE_MS,
  };
  for (const cls of classes) lines.push(...(await classLines(cls, reading, onStatus, reads)));
  return lines.join('\n');
}
