// Data files that cannot be read as a list: the views refuse changes with a notice and leave the file as it
// is, until a repaired file is announced.
import { readFileSync, rmdirSync, statSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { testBed } from './harness';
import { openDataViews, POLL, showTab, tabPage, type DataName, type DataViews } from './dataViews';

const bed = testBed();
let views: DataViews | undefined;

const notice = (name: DataName) =>
  `Changes aren't saved: .quorvella/${name}.json can't be read as a list. Fix or remove the file; this view reloads when it changes.`;
const notices = (page: Page, tab: 'calendar' | 'todo' | 'dashboard') => tabPage(page, tab).locator('.data-notice').allTextContents();

type Damage = { label: string; bytes?: Buffer };
const DAMAGES: Damage[] = [
  { label: 'text that is not JSON', bytes: Buffer.from('[{"id": "x", "text": "half') },
  { label: 'a byte-order mark', bytes: Buffer.from('\ufeff[{"id": "x", "text": "kept"}]') },
  { label: 'bytes that are not UTF-8', bytes: Buffer.from([0x5b, 0x22, 0xff, 0xfe, 0x22, 0x5d]) },
  { label: 'JSON that holds no list', bytes: Buffer.from('{"todos": [{"id": "x", "text": "kept"}]}') },
  { label: 'a folder' },
];

// The file as it stands: its bytes, or "folder".
const state = (path: string) => (statSync(path).isDirectory() ? 'folder' : readFileSync(path).toString('hex'));

describe.each(DAMAGES)('todos.json holding $label', (damage) => {
  test('a To-Do add and a Calendar add with the box on leave it as it was; the repaired file takes both', async () => {
    views = await openDataViews(bed, { calendar: '[]', todos: damage.bytes ?? null });
    const { page, path, read, write } = views;
    const before = state(path('todos'));
    const warnings: string[] = [];
    page.on('console', (message) => message.type() === 'warning' && warnings.push(message.text()));

    await showTab(page, 'todo');
    const addRow = tabPage(page, 'todo').locator('.todo-form');
    await page.waitForTimeout(500);
    await addRow.getByPlaceholder('Add something to do…').fill('Refused');
    await addRow.getByRole('button', { name: 'Add' }).click();
    await expect.poll(() => notices(page, 'todo'), POLL).toEqual([notice('todos')]);
    expect(await addRow.getByPlaceholder('Add something to do…').inputValue()).toBe('Refused');
    expect(await tabPage(page, 'todo').locator('.todo-row').count()).toBe(0);
    expect(warnings.some((w) => w.includes('.quorvella/todos.json'))).toBe(true);
    expect(views.writes()).toEqual([]);

    await showTab(page, 'calendar');
    const form = tabPage(page, 'calendar').locator('.cal-form');
    await page.getByRole('button', { name: 'Add event' }).click();
    await form.getByPlaceholder('Title').fill('Exam');
    await form.getByPlaceholder('Course').fill('Chem');
    await form.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => notices(page, 'calendar'), POLL).toEqual([notice('todos')]);
    expect(await form.evaluate((band) => [...band.querySelectorAll('input')].map((i) => (i.type === 'checkbox' ? String(i.checked) : i.value)))).toEqual([
      'Exam',
      '2027-10-29',
      'Chem',
      '',
      'true',
    ]);
    expect(views.writes()).toEqual([]);
    expect(state(path('todos'))).toBe(before);
    expect(read('calendar')).toBe('[]');

    // Repaired from outside: the next "data-changed" clears both notices and the views write again.
    if (!damage.bytes) rmdirSync(path('todos'));
    write('todos', '[]');
    await expect.poll(() => notices(page, 'calendar'), POLL).toEqual([]);
    await form.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => views!.writes().map((w) => w.name), POLL).toEqual(['todos', 'calendar']);
    await expect.poll(() => JSON.parse(read('calendar')).length, POLL).toBe(1);
    expect(JSON.parse(read('todos')).map((t: { text: string }) => t.text)).toEqual(['Exam']);

    await showTab(page, 'todo');
    await expect.poll(() => notices(page, 'todo'), POLL).toEqual([]);
    await addRow.getByRole('button', { name: 'Add' }).click();
    await expect.poll(() => JSON.parse(read('todos')).map((t: { text: string }) => t.text), POLL).toEqual(['Exam', 'Refused']);
  });
});

test('a damaged calendar.json stops a Calendar add before the to-do is written', async () => {
  views = await openDataViews(bed, { calendar: '[{"id": "e1", "title": "kept"', todos: '[]' });
  const { page, read } = views;
  await showTab(page, 'calendar');
  await page.waitForTimeout(500);
  await page.getByRole('button', { name: 'Add event' }).click();
  const form = tabPage(page, 'calendar').locator('.cal-form');
  await form.getByPlaceholder('Title').fill('Exam');
  await form.getByPlaceholder('Title').press('Enter');
  await expect.poll(() => notices(page, 'calendar'), POLL).toEqual([notice('calendar')]);
  expect(views.writes()).toEqual([]);
  expect(read('calendar')).toBe('[{"id": "e1", "title": "kept"');
  expect(read('todos')).toBe('[]');
});

test('a Quick links file that holds no list keeps its bytes; Done stays in edit mode with the notice', async () => {
  views = await openDataViews(bed, { quicklinks: '{"links": []}' });
  const { page, read } = views;
  const card = tabPage(page, 'dashboard').locator('.card[aria-label="Quick links"]');
  await page.waitForTimeout(500);
  await card.getByRole('button', { name: 'Edit quick links' }).click();
  await card.getByRole('button', { name: 'Add link' }).click();
  await card.getByPlaceholder('Label').fill('Portal');
  await card.getByPlaceholder('example.com/portal').fill('portal.example.edu');
  await card.getByRole('button', { name: 'Done' }).click();
  await expect.poll(() => notices(page, 'dashboard'), POLL).toEqual([notice('quicklinks')]);
  expect(await card.getByPlaceholder('Label').inputValue()).toBe('Portal');
  expect(read('quicklinks')).toBe('{"links": []}');
  expect(views.writes()).toEqual([]);
});
