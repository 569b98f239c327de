// The free-AI panel against the real test host, the real keyring and the scripted AI service.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page, Worker } from 'playwright-core';
import { afterAll, afterEach, beforeAll, expect, test } from 'vitest';
import { toDateKey } from '../index/shared/data/dates';
import { appVersion, closePages, holdKeyring, launchBrowser, startHost, type Host } from './harness';
import {
  aiArgs,
  buildTestPages,
  filesHolding,
  makeCertificates,
  makePdf,
  openTestPage,
  startFakeAi,
  streamed,
  type Certificates,
  type FakeAi,
  type FakeResponse,
} from './assistantSupport';

const POLL = { timeout: 15_000 };
const GROQ_MODELS = '/openai/v1/models';
const GROQ_CHAT = '/openai/v1/chat/completions';
const GEMINI_MODELS = '/v1beta/openai/models';
const GEMINI_CHAT = '/v1beta/openai/chat/completions';
const MODELS_OK: FakeResponse = { status: 200, body: '{"data": []}' };
const SERVICES = ['gemini', 'groq', 'openrouter', 'sambanova', 'nvidia', 'mistral'];

let browser: Browser;
let certs: Certificates;
let root: string;
let host: Host | undefined;
let fake: FakeAi | undefined;
// The arguments of every `ai_chat` the page sent.
let sentChats: Array<{ providerIds: string[]; requestId: string; messages: unknown[]; context: string }> = [];
let releaseKeyring: (() => void) | undefined;

beforeAll(async () => {
  releaseKeyring = await holdKeyring();
  browser = await launchBrowser();
  certs = makeCertificates();
  root = mkdtempSync('/var/tmp/quorvella-e2e-assistant-');
  await buildTestPages();
}, 600_000);
afterAll(async () => {
  releaseKeyring?.();
  await browser?.close();
  rmSync(certs.dir, { recursive: true, force: true });
  rmSync(root, { recursive: true, force: true });
});
afterEach(async () => {
  await closePages(browser);
  if (host) for (const id of SERVICES) await host.invoke('ai_clear_key', { providerId: id });
  await host?.stop();
  fake?.stop();
  host = undefined;
  fake = undefined;
});

const randomKey = (prefix: string) => prefix + Array.from({ length: 28 }, () => Math.random().toString(36)[2]).join('');

// A workspace of the given files (text), its data files, and class folders.
function workspace(files: Record<string, string | Buffer>, data: { calendar?: unknown[]; todos?: unknown[] } = {}): string {
  const dir = mkdtempSync(join(root, 'ws-'));
  mkdirSync(join(dir, '.quorvella'));
  writeFileSync(join(dir, '.quorvella/calendar.json'), JSON.stringify(data.calendar ?? []));
  writeFileSync(join(dir, '.quorvella/todos.json'), JSON.stringify(data.todos ?? []));
  let age = 0;
  for (const [path, content] of Object.entries(files)) {
    mkdirSync(join(dir, path, '..'), { recursive: true });
    writeFileSync(join(dir, path), content);
    // Listed first is newest.
    const when = new Date(Date.now() - 60_000 * ++age);
    utimesSync(join(dir, path), when, when);
  }
  return dir;
}

async function open(ws: string, routes: Record<string, FakeResponse[]>, keys: Record<string, string> = {}): Promise<Page> {
  fake = await startFakeAi(certs, routes);
  host = await startHost({ config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: ws }, args: aiArgs(fake, certs) });
  for (const id of SERVICES) await host.invoke('ai_clear_key', { providerId: id });
  for (const [id, key] of Object.entries(keys)) await host.invoke('ai_set_key', { providerId: id, key });
  const { page } = await openTestPage(browser, host);
  sentChats = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/ipc/ai_chat')) sentChats.push(JSON.parse(request.postData()!));
  });
  return page;
}

const savedOrder = () => JSON.parse(readFileSync(join(host!.configDir, 'config.json'), 'utf8')).aiOrder;
const chats = async (path: string) => (await fake!.received()).filter((r) => r.method === 'POST' && r.path === path);
const systemOf = (chat: { body: string }) => JSON.parse(chat.body).messages[0].content as string;
const messagesOf = (chat: { body: string }) => JSON.parse(chat.body).messages.slice(1);

async function send(page: Page, text: string) {
  await page.getByPlaceholder('Message your free AI…').fill(text);
  await page.getByPlaceholder('Message your free AI…').press('Enter');
}

const messages = (page: Page) =>
  page.$$eval('.mistral-msg', (all) => all.map((m) => [m.className, (m.textContent ?? '').replace(/\s+/g, ' ').trim()]));

test('a new user: the list, a refused then an accepted key, the scope picker; manage, move, remove', async () => {
  const ws = workspace({ 'Bio/a.txt': 'a', 'CS 101/b.txt': 'b' });
  const page = await open(ws, {
    [GROQ_MODELS]: [{ status: 401, body: '{}' }, MODELS_OK],
    [GEMINI_MODELS]: [MODELS_OK],
  });
  await page.getByText('Your free AI models').waitFor(POLL);
  expect(await page.getByRole('button', { name: 'Continue' }).isDisabled()).toBe(true);
  await page.locator('.mistral-scroll > .linkish', { hasText: '← Back to terminal' }).click();
  expect(await page.locator('[data-backs]').getAttribute('data-backs')).toBe('1');

  await page.getByText('+ Groq').click();
  const field = page.getByPlaceholder('Paste your Groq API key (starts with gsk_…)');
  expect(await field.evaluate((f) => f === document.activeElement)).toBe(true);
  const groqKey = randomKey('gsk_');
  await field.fill(`  ${groqKey} `);
  await page.getByRole('button', { name: 'Save key' }).click();
  await page.getByText('Groq rejected that key. Check you copied all of it.').waitFor(POLL);
  expect(await field.inputValue()).toBe(`  ${groqKey} `);
  await page.getByRole('button', { name: 'Save key' }).click();

  // The first key leads straight on to the scope picker.
  await page.getByText('What should the AI work with?').waitFor(POLL);
  expect(await page.locator('.ai-using').textContent()).toBe('Trying in order: GroqManage models');
  expect(await page.locator('.mistral-card').allTextContents()).toEqual([
    'EverythingAll 2 classes + your schedule',
    'BioJust this class',
    'CS 101Just this class',
    'Regular chatNo class context',
  ]);
  const checks = (await fake!.received()).filter((r) => r.path === GROQ_MODELS);
  expect(checks.map((r) => r.authorization)).toEqual([`Bearer ${groqKey}`, `Bearer ${groqKey}`]);

  await page.getByRole('button', { name: 'Manage models' }).click();
  await page.getByText('+ Gemini').click();
  const geminiKey = randomKey('AIza');
  await page.getByPlaceholder(/Paste your Gemini API key/).fill(geminiKey);
  await page.getByPlaceholder(/Paste your Gemini API key/).press('Enter');
  await page.getByRole('button', { name: 'Move Gemini up' }).waitFor(POLL);
  expect(await page.locator('.ai-order-main b').allTextContents()).toEqual(['Groq', 'Gemini']);
  expect(savedOrder()).toEqual(['groq', 'gemini']);

  await page.getByRole('button', { name: 'Move Gemini up' }).click();
  await expect.poll(savedOrder, POLL).toEqual(['gemini', 'groq']);
  await page.getByRole('button', { name: 'Remove Groq key' }).click();
  await expect.poll(savedOrder, POLL).toEqual(['gemini']);
  expect(await host!.invoke('ai_key_status', { providerId: 'groq' })).toBe(false);
  await page.getByRole('button', { name: 'Done' }).click();
  await page.getByText('What should the AI work with?').waitFor(POLL);
  expect(await page.locator('.ai-using b').textContent()).toBe('Gemini');

  // The key went to the keyring only: not to local storage, the settings or any file under either HOME.
  expect(await page.evaluate(() => localStorage.length)).toBe(0);
  for (const key of [groqKey, geminiKey]) {
    expect(filesHolding(host!.home, key)).toEqual([]);
    expect(filesHolding(process.env.HOME!, key)).toEqual([]);
  }
});

test('a workspace without folders: only "Everything" and "Regular chat", and the hint', async () => {
  const ws = workspace({ 'loose.txt': 'x' });
  const page = await open(ws, { [GROQ_MODELS]: [MODELS_OK] }, { groq: randomKey('gsk_') });
  await page.getByText('What should the AI work with?').waitFor(POLL);
  expect(await page.locator('.mistral-card').allTextContents()).toEqual([
    'EverythingAll 0 classes + your schedule',
    'Regular chatNo class context',
  ]);
  await page.getByText("No class folders yet. Add one in the Documents tab and it'll show up here.").waitFor();
});

test('a send: the class read within budget and caps, the statuses, the answer via Groq, New chat', async () => {
  const today = toDateKey(new Date());
  const files: Record<string, string> = {
    'Bio/Syllabus.md': 'S'.repeat(5000),
    'Bio/lecture.txt': 'L'.repeat(10000),
    'Bio/notes.txt': 'N'.repeat(2000),
    'Bio/cell.png': 'png',
  };
  for (let i = 1; i <= 4; i++) files[`Bio/week${i}.txt`] = String(i).repeat(3000);
  const ws = workspace(files, {
    calendar: [{ id: 'e1', title: 'Midterm', date: today, type: 'exam', course: 'Bio' }],
    todos: [{ id: 't1', text: 'Lab report', dueDate: today, course: 'BIO' }],
  });
  const page = await open(
    ws,
    { [GROQ_MODELS]: [MODELS_OK], [GROQ_CHAT]: [{ ...streamed(['Hello ', '**world**']), stall_head: 1.5 }] },
    { groq: randomKey('gsk_') },
  );
  await page.getByRole('button', { name: /^Bio/ }).click();
  expect(await page.locator('.mistral-scope').textContent()).toBe(' Bio');
  await send(page, "  what's due?  ");
  await page.getByText('Asking Groq…').waitFor(POLL);
  expect(await page.getByRole('button', { name: 'Change' }).isDisabled()).toBe(true);
  await page.locator('.mistral-via').waitFor(POLL);
  await page.getByRole('button', { name: 'Send' }).waitFor(POLL);
  expect(await messages(page)).toEqual([
    ['mistral-msg user', "what's due?"],
    ['mistral-msg assistant', 'Hello world via Groq'],
  ]);
  expect(await page.locator('.mistral-md strong').textContent()).toBe('world');
  // The bubble pads the answer once: the viewer's page padding stays out of it.
  const padding = (selector: string) => page.locator(selector).evaluate((e) => getComputedStyle(e).padding);
  expect([await padding('.mistral-msg.assistant'), await padding('.mistral-md')]).toEqual(['10px 14px', '0px']);

  // Groq alone gives a budget of 12,000 and, for one class, a cap of 3,000 a file.
  expect(sentChats.map((c) => c.providerIds)).toEqual([['groq']]);
  const system = sentChats[0].context;
  const at = (line: string) => system.indexOf(line);
  expect(system).toContain(`Today's date: ${today}\n`);
  expect(system).toContain(`- ${today} [exam] Bio: Midterm ★`);
  expect(system).toContain(`- Lab report (due ${today}) — BIO ★`);
  expect(system).toContain(`## File: Bio/Syllabus.md\n${'S'.repeat(3000)}\n[…truncated]`);
  expect(system).toContain(`## File: Bio/lecture.txt\n${'L'.repeat(3000)}\n[…truncated]`);
  expect(system).toContain(`## File: Bio/notes.txt\n${'N'.repeat(2000)}\n`);
  expect(system).toContain(`## File: Bio/week1.txt\n${'1'.repeat(3000)}\n`);
  expect(system).toContain(`## File: Bio/week2.txt\n${'2'.repeat(1000)}\n[…truncated]`);
  expect(system).toContain('- Bio/week3.txt (not included — context is full)\n- Bio/week4.txt (not included — context is full)');
  expect(system).toContain('Other files (not readable as text): Bio/cell.png');
  expect(at('## File: Bio/Syllabus.md')).toBeLessThan(at('## File: Bio/lecture.txt'));
  // The service got the start of that context in its system message, and the question.
  const [chat] = await chats(GROQ_CHAT);
  expect(systemOf(chat)).toContain(`# Quorvella context\nToday's date: ${today}\n`);
  expect(messagesOf(chat)).toEqual([{ role: 'user', content: "what's due?" }]);

  await page.getByRole('button', { name: 'New chat' }).click();
  expect(await messages(page)).toEqual([]);
  await page.getByText('Ask about Bio:', { exact: false }).waitFor();
});

test('a fallback shows its status; a failed send is one error message that is not sent back', async () => {
  const ws = workspace({ 'Bio/a.txt': 'a' });
  const page = await open(
    ws,
    {
      [GEMINI_MODELS]: [MODELS_OK],
      [GROQ_MODELS]: [MODELS_OK],
      [GEMINI_CHAT]: [{ status: 500, body: '{}' }, { status: 500, body: '{}' }, streamed(['third'])],
      [GROQ_CHAT]: [{ ...streamed(['Fine']), stall_head: 1.5 }, { status: 401, body: '{}' }],
    },
    { gemini: randomKey('AIza'), groq: randomKey('gsk_') },
  );
  await page.getByRole('button', { name: /^Regular chat/ }).click();
  await send(page, 'one');
  await page.getByText("Gemini didn't work, trying Groq…").waitFor(POLL);
  await page.getByText('via Groq').waitFor(POLL);
  await page.getByRole('button', { name: 'Send' }).waitFor(POLL);

  await send(page, 'two');
  await page.locator('.mistral-msg.err').waitFor(POLL);
  expect((await messages(page)).at(-1)).toEqual([
    'mistral-msg assistant err',
    'None of your free AI models could answer right now: • Gemini had a problem answering. • Groq rejected your API key.',
  ]);

  await send(page, 'three');
  await page.getByText('via Gemini').waitFor(POLL);
  const third = (await chats(GEMINI_CHAT)).at(-1)!;
  expect(messagesOf(third)).toEqual([
    { role: 'user', content: 'one' },
    { role: 'assistant', content: 'Fine', via: 'Groq' },
    { role: 'user', content: 'two' },
    { role: 'user', content: 'three' },
  ]);
});

test('Stop while the class is read sends nothing; Stop mid-stream keeps the partial answer', async () => {
  const ws = workspace({ 'Bio/syllabus.md': 'S', 'Bio/notes.txt': 'N' });
  const page = await open(
    ws,
    { [GROQ_MODELS]: [MODELS_OK], [GROQ_CHAT]: [streamed(['Part', ' two'], 2)] },
    { groq: randomKey('gsk_') },
  );
  // Each file read is held back, so the reading is still going when Stop is pressed.
  await page.route('**/ipc/read_text_file', async (route) => {
    await new Promise((r) => setTimeout(r, 1500));
    await route.continue();
  });
  await page.getByRole('button', { name: /^Bio/ }).click();
  await send(page, 'summarise');
  await page.getByText('Reading syllabus.md…').waitFor(POLL);
  await page.getByRole('button', { name: 'Stop' }).click();
  await page.getByRole('button', { name: 'Send' }).waitFor({ timeout: 1000 });
  await page.waitForTimeout(3500);
  expect(await chats(GROQ_CHAT)).toEqual([]);
  expect(await messages(page)).toEqual([['mistral-msg user', 'summarise']]);
  await page.unroute('**/ipc/read_text_file');

  await send(page, 'again');
  await page.getByText('Part').waitFor(POLL);
  await page.getByRole('button', { name: 'Stop' }).click();
  await page.getByRole('button', { name: 'Send' }).waitFor(POLL);
  expect(await messages(page)).toEqual([
    ['mistral-msg user', 'summarise'],
    ['mistral-msg user', 'again'],
    ['mistral-msg assistant', 'Part via Groq'],
  ]);
});

test('answers are sanitised, and only web links open, in the system browser', async () => {
  const answer =
    'Links: [web](https://example.org/page) [rel](/x) [mail](mailto:a@b.c) [js](javascript:window.__hit=3)\n\n' +
    '<script>window.__hit = 1</script><img src="x" onerror="window.__hit = 2"><form><input name="k"><button>b</button></form><style>body{display:none}</style>';
  const ws = workspace({});
  const page = await open(ws, { [GROQ_MODELS]: [MODELS_OK], [GROQ_CHAT]: [streamed([answer])] }, { groq: randomKey('gsk_') });
  await page.getByRole('button', { name: /^Regular chat/ }).click();
  await send(page, 'links please');
  await page.getByText('via Groq').waitFor(POLL);
  const md = page.locator('.mistral-md');
  expect(await md.locator('script, form, input, button, style, [onerror]').count()).toBe(0);
  const before = page.url();
  for (const name of ['web', 'rel', 'mail', 'js']) await md.getByText(name, { exact: true }).click();
  await page.waitForTimeout(500);
  expect(page.url()).toBe(before);
  expect(await page.evaluate(() => (window as { __hit?: number }).__hit)).toBeUndefined();
  const opened = (await host!.record()).filter((entry) => entry.action.includes('open'));
  expect(opened.map((entry) => entry.target)).toEqual(['https://example.org/page']);
});

test('an 80-page PDF gives its first 60 pages, read in a module worker from the app origin', async () => {
  const pages = Array.from({ length: 80 }, (_, i) => `Page ${i + 1} marker`);
  const ws = workspace({ 'Bio/book.pdf': makePdf(pages) });
  const page = await open(ws, { [GROQ_MODELS]: [MODELS_OK], [GROQ_CHAT]: [streamed(['ok'])] }, { groq: randomKey('gsk_') });
  const workers: Worker[] = [];
  const closed: string[] = [];
  page.on('worker', (worker) => {
    workers.push(worker);
    worker.on('close', () => closed.push(worker.url()));
  });
  await page.getByRole('button', { name: /^Bio/ }).click();
  await send(page, 'read it');
  await page.getByText('via Groq').waitFor(POLL);
  const system = sentChats[0].context;
  expect(system).toContain(`## File: Bio/book.pdf\n${pages.slice(0, 60).join('\n\n')}`);
  expect(system).not.toContain('Page 61 marker');
  expect(workers.map((w) => new URL(w.url()).origin)).toEqual([new URL(host!.url).origin]);
  expect(workers[0].url()).toMatch(/\/assets\/pdf\.worker\.min-[\w-]+\.mjs$/);
  await expect.poll(() => closed.length, POLL).toBe(1);
});
