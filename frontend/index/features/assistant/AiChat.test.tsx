// The chat over a stand-in bridge: events are delivered by the test, commands answer when the test says.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { backendApi, type ChatMessage } from '../../shared/backendApi';
import * as bridgeModule from '../../shared/bridge';
import * as desktop from '../../shared/desktop';
import { AiChat } from './AiChat';
import * as contextModule from './buildContext';
import type { ChatScope } from './chatScope';
import { MarkdownMessage } from './MarkdownMessage';

type Deferred<T> = { promise: Promise<T>; resolve: (v: T) => void; reject: (e: unknown) => void };
const deferred = <T,>(): Deferred<T> => {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
};

const bridge = {
  handlers: new Map<string, Set<(m: { payload: unknown }) => void>>(),
  listenCalls: 0,
  chats: [] as Array<{ providerIds: string[]; requestId: string; messages: ChatMessage[]; context: string; answer: Deferred<null> }>,
  cancels: [] as string[],
  contexts: [] as Array<Deferred<string>>,
  opened: [] as string[],
};

beforeEach(() => {
  bridge.handlers.clear();
  bridge.listenCalls = 0;
  bridge.chats = [];
  bridge.cancels = [];
  bridge.contexts = [];
  bridge.opened = [];
  vi.spyOn(bridgeModule, 'listen').mockImplementation(async (event, handler) => {
    bridge.listenCalls++;
    if (!bridge.handlers.has(event)) bridge.handlers.set(event, new Set());
    bridge.handlers.get(event)!.add(handler as (m: { payload: unknown }) => void);
    return () => bridge.handlers.get(event)!.delete(handler as (m: { payload: unknown }) => void);
  });
  vi.spyOn(backendApi, 'aiChat').mockImplementation((providerIds, requestId, messages, context) => {
    const answer = deferred<null>();
    bridge.chats.push({ providerIds, requestId, messages, context, answer });
    return answer.promise;
  });
  vi.spyOn(backendApi, 'aiCancel').mockImplementation(async (id) => {
    bridge.cancels.push(id);
    return null;
  });
  vi.spyOn(contextModule, 'buildContext').mockImplementation((_scope, _tree, _budget, onStatus) => {
    const context = deferred<string>();
    bridge.contexts.push(context);
    onStatus('Reading syllabus.pdf…');
    return context.promise;
  });
  vi.spyOn(desktop, 'openUrl').mockImplementation(async (url) => {
    bridge.opened.push(url);
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const emit = (event: string, payload: unknown) =>
  act(() => bridge.handlers.get(event)?.forEach((handle) => handle({ payload })));

const cls = { name: 'Bio', rel_path: 'Bio', is_dir: true, ext: '', size: 0, modified: 1, children: [] };
const classScope: ChatScope = { kind: 'class', cls };

function renderChat(scope: ChatScope = classScope) {
  const onChangeScope = vi.fn();
  const view = render(<AiChat order={['groq', 'gemini']} scope={scope} tree={[cls]} onChangeScope={onChangeScope} />);
  return { ...view, onChangeScope };
}

async function type(text: string) {
  const input = screen.getByPlaceholderText('Message your free AI…');
  fireEvent.change(input, { target: { value: text } });
  await act(async () => fireEvent.keyDown(input, { key: 'Enter' }));
}

// Sends a message and lets its context be built; answers the chat that follows.
async function sendAndAsk(text: string) {
  await type(text);
  await act(async () => bridge.contexts.at(-1)!.resolve('CONTEXT'));
  return bridge.chats.at(-1)!;
}

const shown = () => [...document.querySelectorAll('.mistral-msg')].map((m) => [m.className, m.textContent!.replace(/\s+/g, ' ').trim()]);
const statusLine = () => document.querySelector('.mistral-status')?.textContent ?? null;

test('a send: reading, asking, streaming with "via", one subscription for every request', async () => {
  renderChat();
  expect(screen.getByText(/Ask about Bio: "what's due this week\?"/)).toBeTruthy();
  await type('  what is due?  ');
  expect(statusLine()).toBe('Reading syllabus.pdf…');
  expect(screen.getByRole('button', { name: 'Stop' })).toBeTruthy();
  await act(async () => bridge.contexts[0].resolve('CONTEXT'));
  expect(statusLine()).toBe('Asking Groq…');
  const chat = bridge.chats[0];
  expect(chat.providerIds).toEqual(['groq', 'gemini']);
  expect(chat.context).toBe('CONTEXT');
  expect(chat.messages).toEqual([{ role: 'user', content: 'what is due?' }]);

  emit('ai-wait', { id: chat.requestId, seconds: 4, provider: 'Groq' });
  expect(statusLine()).toBe('Groq is busy, retrying in 4s…');
  emit('ai-fallback', { id: chat.requestId, from: 'Groq', to: 'Gemini', reason: 'x' });
  expect(statusLine()).toBe("Groq didn't work, trying Gemini…");
  emit('ai-chunk', { id: chat.requestId, delta: 'Lab ', provider: 'Gemini' });
  emit('ai-chunk', { id: 'someone-else', delta: 'NOISE', provider: 'Groq' });
  emit('ai-chunk', { id: chat.requestId, delta: 'report', provider: 'Groq' });
  expect(statusLine()).toBeNull();
  await act(async () => chat.answer.resolve(null));
  expect(shown()).toEqual([
    ['mistral-msg user', 'what is due?'],
    ['mistral-msg assistant', 'Lab report via Gemini'],
  ]);

  // Late pieces of the finished request change nothing; the next request is heard by the same handlers.
  emit('ai-chunk', { id: chat.requestId, delta: ' late', provider: 'Gemini' });
  const second = await sendAndAsk('and next week?');
  expect(second.requestId).not.toBe(chat.requestId);
  expect(second.messages).toEqual([
    { role: 'user', content: 'what is due?' },
    { role: 'assistant', content: 'Lab report', via: 'Gemini' },
    { role: 'user', content: 'and next week?' },
  ]);
  emit('ai-chunk', { id: second.requestId, delta: 'Nothing', provider: 'Groq' });
  await act(async () => second.answer.resolve(null));
  expect(shown().at(-1)).toEqual(['mistral-msg assistant', 'Nothing via Groq']);
  expect(bridge.listenCalls).toBe(3);
});

test('a failed request shows one error message that is never sent back; a chunk after it starts a new message', async () => {
  renderChat({ kind: 'none' });
  expect(screen.getByText('Ask anything.')).toBeTruthy();
  const first = await sendAndAsk('hello');
  await act(async () => first.answer.reject('Error:  No free AI keys saved. Add one to continue.'));
  expect(shown().at(-1)).toEqual(['mistral-msg assistant err', 'No free AI keys saved. Add one to continue.']);

  const second = await sendAndAsk('again');
  expect(second.messages).toEqual([
    { role: 'user', content: 'hello' },
    { role: 'user', content: 'again' },
  ]);
  await act(async () => second.answer.reject('Groq is overloaded right now.'));
  emit('ai-chunk', { id: second.requestId, delta: 'x', provider: 'Groq' });
  await act(async () => undefined);
  // The id is no longer current once the request ended, so nothing more is shown.
  expect(shown().length).toBe(4);
});

test('blanks and sends while busy do nothing; the input stays usable while busy', async () => {
  renderChat();
  await type('   ');
  expect(bridge.contexts.length).toBe(0);
  await type('first');
  await type('second');
  expect(bridge.contexts.length).toBe(1);
  expect((screen.getByPlaceholderText('Message your free AI…') as HTMLInputElement).value).toBe('second');
  expect((screen.getByText('Change') as HTMLButtonElement).disabled).toBe(true);
  expect((screen.getByText('New chat') as HTMLButtonElement).disabled).toBe(true);
});

test('Stop while the class is read cancels the request: no chat is sent and no error is shown', async () => {
  renderChat();
  await type('summarise');
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Stop' })));
  expect(bridge.cancels.length).toBe(1);
  expect(bridge.chats.length).toBe(0);
  expect(screen.getByRole('button', { name: 'Send' })).toBeTruthy();
  expect(statusLine()).toBeNull();
  // The reading finishes later; its status and context go nowhere.
  await act(async () => bridge.contexts[0].resolve('CONTEXT'));
  expect(bridge.chats.length).toBe(0);
  expect(shown()).toEqual([['mistral-msg user', 'summarise']]);
});

test('Stop mid-stream keeps the partial answer; New chat empties the list; Change asks the panel', async () => {
  const { onChangeScope } = renderChat();
  const chat = await sendAndAsk('explain');
  emit('ai-chunk', { id: chat.requestId, delta: 'Partial', provider: 'Groq' });
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Stop' })));
  expect(bridge.cancels).toEqual([chat.requestId]);
  await act(async () => chat.answer.resolve(null));
  expect(shown()).toEqual([
    ['mistral-msg user', 'explain'],
    ['mistral-msg assistant', 'Partial via Groq'],
  ]);
  fireEvent.click(screen.getByText('New chat'));
  expect(shown()).toEqual([]);
  fireEvent.click(screen.getByText('Change'));
  expect(onChangeScope).toHaveBeenCalledOnce();
});

test('answers are sanitised: no script, handlers, form controls or style sheets', () => {
  render(
    <MarkdownMessage
      text={'**bold**\n\n<script>window.hit = 1</script><img src="x" onerror="window.hit = 2"><form><input value="k"><button>b</button><select></select><textarea></textarea></form><style>body{}</style>\n\n<a href="https://x" onclick="window.hit = 3">x</a>'}
    />,
  );
  const view = document.querySelector('.md-view.mistral-md')!;
  expect(view.querySelector('strong')!.textContent).toBe('bold');
  expect(view.querySelector('script, form, input, button, select, textarea, style')).toBeNull();
  expect(view.innerHTML).not.toMatch(/onerror|onclick/);
});

test.each([
  ['https://example.org/a', true],
  ['HTTP://EXAMPLE.ORG', true],
  ['/x', false],
  ['x.html', false],
  ['javascript:alert(1)', false],
  ['mailto:a@b.c', false],
  ['file:///etc/passwd', false],
  ['//example.org', false],
])('a click on a link to %s opens it: %s; the page never navigates', (href, opens) => {
  render(<MarkdownMessage text={`[go](${href})`} />);
  const link = document.querySelector('.mistral-md a')!;
  const click = new MouseEvent('click', { bubbles: true, cancelable: true });
  link.dispatchEvent(click);
  expect(click.defaultPrevented).toBe(true);
  expect(bridge.opened).toEqual(opens ? [href] : []);
});
