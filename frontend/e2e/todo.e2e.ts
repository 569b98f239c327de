// The To-Do tab against the real test host: groups, adding, checking off, the edit dialog and link rows.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { testBed } from './harness';
import { isUuid, openDataViews, POLL, showTab, tabPage, written, type DataViews } from './dataViews';

const bed = testBed();
let views: DataViews | undefined;

const STORED: unknown[] = [
  { text: 'Overdue one', id: 'a', dueDate: '2027-10-28', done: false },
  { id: 'b', text: 'Today one', dueDate: '2027-10-29', course: 'Bio', note: 'extra' },
  { id: 'c', text: 'Tomorrow one', dueDate: '2027-10-30' },
  { id: 'd', text: 'In two', dueDate: '2027-10-31', link: 'https://lms.example.edu/d' },
  { id: 'e', text: 'In seven', dueDate: '2027-11-05' },
  { id: 'f', text: 'In eight', dueDate: '2027-11-06' },
  { id: 'g', text: 'Bad date', dueDate: 'next week' },
  { id: 'h', text: 'No date' },
  { id: 'i', text: 'Empty date', dueDate: '' },
  { id: 'j', text: 'Finished', done: true, dueDate: '2027-10-01', sourceEventId: 'ev1' },
  { id: 'k', text: 'File link', link: 'file:///etc/passwd' },
  7,
];
const stored = (id: string) => STORED.find((t) => (t as { id?: string }).id === id) as Record<string, unknown>;
const replaced = (id: string, todo: Record<string, unknown> | null) =>
  STORED.flatMap((t) => ((t as { id?: string }).id === id ? (todo ? [todo] : []) : [t]));

const todoTab = (page: Page) => tabPage(page, 'todo');
const row = (page: Page, text: string) => todoTab(page).locator('.todo-row', { hasText: text });
const dialog = (page: Page) => page.locator('.modal-card');
const field = (page: Page, label: string) => dialog(page).locator('.modal-field', { hasText: label }).locator('input');
const opened = async () => (await views!.host.record()).filter((entry) => entry.action === 'open').map((entry) => entry.target);

async function openTodos(files: Parameters<typeof openDataViews>[1]) {
  views = await openDataViews(bed, files);
  await showTab(views.page, 'todo');
  return views;
}

describe('the list', () => {
  test('groups by due date in display order, with counts, cells and the subtitle', async () => {
    const { page } = await openTodos({ todos: JSON.stringify(STORED) });
    const heads = todoTab(page).locator('.todo-group-head');
    await expect.poll(() => heads.allTextContents(), POLL).toEqual([
      'Overdue 1',
      'Today 1',
      'Tomorrow 1',
      'This Week 2',
      'Later 2',
      'No Due Date 3',
      'Done 1',
    ]);
    expect(await todoTab(page).locator('.todo-text').allTextContents()).toEqual([
      'Overdue one',
      'Today one',
      'Tomorrow one',
      'In two',
      'In seven',
      'In eight',
      'Bad date',
      'Empty date',
      'No date',
      'File link',
      'Finished',
    ]);
    expect(await todoTab(page).locator('.panel-subtitle').textContent()).toBe('10 things left');
    expect(await todoTab(page).locator('.table-head span').allTextContents()).toEqual(['', 'Aa Task', 'Due Date', 'Course', '']);
    const cells = (text: string) => row(page, text).locator('.todo-meta').allTextContents();
    expect(await cells('Today one')).toEqual(['2027-10-29', 'Bio']);
    expect(await cells('No date')).toEqual(['—', '—']);
    expect(await cells('Empty date')).toEqual(['', '—']);
    expect(await row(page, 'Finished').getAttribute('class')).toContain('done');
    expect(await row(page, 'In two').locator('.todo-link-icon').count()).toBe(1);
    expect(await row(page, 'Today one').locator('.todo-link-icon').count()).toBe(0);
  });

  test('shows its empty state and follows another program’s writes', async () => {
    const { page, write } = await openTodos({});
    await todoTab(page).locator('.doc-empty').waitFor(POLL);
    expect(await todoTab(page).locator('.doc-empty').textContent()).toBe('Nothing here yet.');
    expect(await todoTab(page).locator('.panel-subtitle').textContent()).toBe('All caught up');
    write('todos', JSON.stringify([{ id: 'o', text: 'From outside', done: false }]));
    await row(page, 'From outside').waitFor(POLL);
    expect(await todoTab(page).locator('.panel-subtitle').textContent()).toBe('1 thing left');
  });
});

describe('changes', () => {
  test('the add row stores the text as typed and the link trimmed, leaves empty fields out, and empties itself', async () => {
    const { page, read, writes } = await openTodos({ todos: JSON.stringify(STORED) });
    const addRow = todoTab(page).locator('.todo-form');
    await row(page, 'Finished').waitFor(POLL);

    await addRow.getByPlaceholder('Add something to do…').fill('   ');
    await addRow.getByPlaceholder('Add something to do…').press('Enter');
    await addRow.getByRole('button', { name: 'Add' }).click();
    await page.waitForTimeout(300);
    expect(writes()).toEqual([]);

    await addRow.getByPlaceholder('Add something to do…').fill('  Buy milk ');
    await addRow.getByLabel('Due date').fill('2027-10-30');
    await addRow.getByPlaceholder('Course').fill('Home');
    await addRow.getByPlaceholder('Link (optional)').fill('  https://shop.example/milk  ');
    await addRow.getByPlaceholder('Link (optional)').press('Enter');
    await expect.poll(() => addRow.locator('input').evaluateAll((inputs) => inputs.map((i) => (i as HTMLInputElement).value)), POLL).toEqual(['', '', '', '']);

    await addRow.getByPlaceholder('Add something to do…').fill('Only text');
    await addRow.getByRole('button', { name: 'Add' }).click();
    await expect.poll(() => JSON.parse(read('todos')).length, POLL).toBe(STORED.length + 2);

    const saved = JSON.parse(read('todos'));
    const [milk, only] = saved.slice(-2);
    expect(isUuid(milk.id) && isUuid(only.id)).toBe(true);
    expect(read('todos')).toBe(
      written([
        ...STORED,
        { course: 'Home', done: false, dueDate: '2027-10-30', id: milk.id, link: 'https://shop.example/milk', text: '  Buy milk ' },
        { done: false, id: only.id, text: 'Only text' },
      ]),
    );
    expect(read('todos').endsWith(`{\n    "done": false,\n    "id": "${only.id}",\n    "text": "Only text"\n  }\n]`)).toBe(true);
    // The file is written before the list shows the second addition.
    await expect.poll(() => todoTab(page).locator('.panel-subtitle').textContent(), POLL).toBe('12 things left');
  });

  test('checking off flips done and keeps every other key; a done to-do goes to Done', async () => {
    const { page, read } = await openTodos({ todos: JSON.stringify(STORED) });
    await row(page, 'Finished').getByRole('button', { name: 'toggle done' }).click();
    await expect.poll(() => read('todos'), POLL).toBe(written(replaced('j', { ...stored('j'), done: false })));
    await row(page, 'Overdue one').getByRole('button', { name: 'toggle done' }).click();
    await expect.poll(() => todoTab(page).locator('.todo-group.done .todo-text').allTextContents(), POLL).toEqual(['Overdue one']);
    await expect.poll(() => JSON.parse(read('todos'))[0], POLL).toEqual({ ...stored('a'), done: true });
    expect(await todoTab(page).locator('.todo-group.overdue .todo-text').allTextContents()).toEqual(['Finished']);
  });

  test('the dialog trims and clears fields over the to-do as stored; Delete removes it at once', async () => {
    const { page, read } = await openTodos({ todos: JSON.stringify(STORED) });
    await row(page, 'Today one').getByRole('button', { name: 'edit' }).click();
    expect(await dialog(page).locator('.viewer-badge').textContent()).toBe('Edit task');
    expect(await field(page, 'Task').evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await field(page, 'Link').getAttribute('placeholder')).toBe('https://…');
    await field(page, 'Task').fill('  Today one, v2 ');
    await field(page, 'Due date').fill('');
    await field(page, 'Course').fill('   ');
    await field(page, 'Task').fill('');
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    expect(await dialog(page).count()).toBe(1);
    await field(page, 'Task').fill('  Today one, v2 ');
    await field(page, 'Link').press('Enter');
    await dialog(page).waitFor({ state: 'detached' });
    await expect.poll(() => read('todos'), POLL).toBe(written(replaced('b', { id: 'b', text: 'Today one, v2', note: 'extra' })));
    expect(await row(page, 'Today one, v2').locator('.todo-meta').allTextContents()).toEqual(['—', '—']);

    await row(page, 'Tomorrow one').getByRole('button', { name: 'edit' }).click();
    await dialog(page).getByRole('button', { name: 'Delete' }).click();
    expect(await dialog(page).count()).toBe(0);
    await expect.poll(() => JSON.parse(read('todos')).some((t: { id?: string }) => t.id === 'c'), POLL).toBe(false);

    await row(page, 'In seven').getByRole('button', { name: 'delete' }).click();
    await expect.poll(() => row(page, 'In seven').count(), POLL).toBe(0);
    await expect.poll(() => read('todos'), POLL).toBe(written(replaced('b', { id: 'b', text: 'Today one, v2', note: 'extra' }).filter((t) => ![stored('c'), stored('e')].includes(t as Record<string, unknown>))));
  });

  test('a row with a link opens it through the opener on click, Enter and Space; its buttons do not', async () => {
    const { page } = await openTodos({ todos: JSON.stringify(STORED) });
    const linked = row(page, 'In two');
    await linked.waitFor(POLL);
    expect(await linked.getAttribute('role')).toBe('link');
    expect(await linked.getAttribute('title')).toBe('https://lms.example.edu/d');
    expect(await todoTab(page).locator('a[href]').count()).toBe(0);
    expect(await row(page, 'Today one').getAttribute('tabindex')).toBe(null);

    await linked.locator('.todo-text').click();
    await expect.poll(opened, POLL).toEqual(['https://lms.example.edu/d']);
    await linked.focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press(' ');
    await expect.poll(opened, POLL).toEqual(Array(3).fill('https://lms.example.edu/d'));
    expect(await page.evaluate(() => document.querySelector('.tab-page[data-page="todo"] .todo-list')!.scrollTop)).toBe(0);

    await linked.getByRole('button', { name: 'toggle done' }).click();
    await linked.getByRole('button', { name: 'toggle done' }).focus();
    await page.keyboard.press('Enter');
    await row(page, 'Today one').click();
    await row(page, 'File link').click();
    await page.waitForTimeout(500);
    expect(await opened()).toEqual(Array(3).fill('https://lms.example.edu/d'));
  });
});
