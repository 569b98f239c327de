// The Calendar tab against the real test host: the month grid, the add form, the edit dialog and the to-do sync.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { testBed } from './harness';
import { isUuid, openDataViews, POLL, showTab, tabPage, written, type DataViews } from './dataViews';

const bed = testBed();
let views: DataViews | undefined;

const calendarOf = (page: Page) => tabPage(page, 'calendar');
const form = (page: Page) => calendarOf(page).locator('.cal-form');
const dialog = (page: Page) => page.locator('.modal-card');
const cell = (page: Page, key: string) => calendarOf(page).locator(`.cal-cell[data-date="${key}"]`);
const chip = (page: Page, title: string) => calendarOf(page).locator('.cal-event', { hasText: title });
const field = (page: Page, label: string) => dialog(page).locator('.modal-field', { hasText: label }).locator('input, select, textarea');
const formValues = (page: Page) =>
  form(page).evaluate((band) =>
    [...band.querySelectorAll('input, select')].map((el) => (el as HTMLInputElement).type === 'checkbox' ? (el as HTMLInputElement).checked : (el as HTMLInputElement).value),
  );

async function openCalendar(files: Parameters<typeof openDataViews>[1]) {
  views = await openDataViews(bed, files);
  await showTab(views.page, 'calendar');
  await calendarOf(views.page).locator('.cal-grid').waitFor();
  return views;
}

describe('the month grid', () => {
  test('steps across years, marks today and shows the month in the locale', async () => {
    const { page } = await openCalendar({});
    const title = () => calendarOf(page).locator('.panel-title').textContent();
    const cells = () => calendarOf(page).locator('.cal-cell').count();
    expect(await title()).toBe('October 2027');
    expect(await cells()).toBe(42);
    expect(await calendarOf(page).locator('.cal-cell.today').getAttribute('data-date')).toBe('2027-10-29');
    expect(await calendarOf(page).locator('.cal-weekday').allTextContents()).toEqual(['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']);

    for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Next month' }).click();
    expect(await title()).toBe('January 2028');
    expect(await calendarOf(page).locator('.cal-year').textContent()).toBe('2028');
    await page.getByRole('button', { name: 'Previous month' }).click();
    expect(await title()).toBe('December 2027');
    for (let i = 0; i < 22; i++) await page.getByRole('button', { name: 'Previous month' }).click();
    expect(await title()).toBe('February 2026');
    expect(await cells()).toBe(28);
    expect(await calendarOf(page).locator('.cal-cell.today').count()).toBe(0);
    await calendarOf(page).getByRole('button', { name: 'Today' }).click();
    expect(await title()).toBe('October 2027');
  });

  test('chips take the type colour, unknown and missing tags the other colour; the dialog keeps both', async () => {
    const stored = JSON.stringify([
      { id: 'x1', title: 'Lab', date: '2027-10-12', type: 'lab', notes: 'bring coat', room: 'B2' },
      { id: 'x2', title: 'Talk', date: '2027-10-13' },
      { id: 'x3', title: 'Exam', date: '2027-10-14', type: 'exam' },
      { id: 'x4', title: 'Elsewhere', date: '2027-11-14', type: 'exam' },
    ]);
    const { page, read } = await openCalendar({ calendar: stored });
    await chip(page, 'Lab').waitFor(POLL);
    expect(
      await calendarOf(page).locator('.cal-event').evaluateAll((chips) => chips.map((c) => [c.textContent, (c as HTMLElement).style.borderLeftColor, c.getAttribute('title')])),
    ).toEqual([
      ['Lab', 'var(--other)', 'bring coat'],
      ['Talk', 'var(--other)', ''],
      ['Exam', 'var(--exam)', ''],
    ]);

    // The form's date stays where it was when a chip is clicked.
    await page.getByRole('button', { name: 'Add event' }).click();
    await chip(page, 'Lab').click();
    expect(await dialog(page).locator('.viewer-badge').textContent()).toBe('lab');
    expect(await field(page, 'Type').locator('option').allTextContents()).toEqual(['assignment', 'exam', 'quiz', 'class', 'other', 'lab']);
    expect(await field(page, 'Type').inputValue()).toBe('lab');
    expect(await dialog(page).locator('.modal-note').count()).toBe(0);
    await field(page, 'Title').fill('Lab 2');
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    expect(await formValues(page)).toEqual(['', '2027-10-29', '', 'assignment', '', true]);

    await chip(page, 'Talk').click();
    expect(await dialog(page).locator('.viewer-badge').textContent()).toBe('other');
    expect(await field(page, 'Type').inputValue()).toBe('other');
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    const parsed = JSON.parse(stored);
    await expect.poll(() => read('calendar'), POLL).toBe(written([{ ...parsed[0], title: 'Lab 2' }, parsed[1], parsed[2], parsed[3]]));

    // ✕, Cancel and the backdrop close without saving; a click inside does not close.
    for (const close of ['✕', 'Cancel', 'backdrop']) {
      await chip(page, 'Exam').click();
      await field(page, 'Title').fill('Changed');
      await dialog(page).locator('.modal-body').click({ position: { x: 5, y: 5 } });
      expect(await dialog(page).count()).toBe(1);
      if (close === 'backdrop') await page.locator('.modal-overlay').click({ position: { x: 5, y: 5 } });
      else await dialog(page).getByRole('button', { name: close === '✕' ? 'Close' : 'Cancel' }).click();
      await dialog(page).waitFor({ state: 'detached' });
    }
    expect(await chip(page, 'Exam').count()).toBe(1);
  });

  test('another program’s write reloads the grid', async () => {
    const { page, write } = await openCalendar({ calendar: '[]' });
    write('calendar', JSON.stringify([{ id: 'o1', title: 'Added outside', date: '2027-10-20', type: 'quiz' }]));
    await cell(page, '2027-10-20').locator('.cal-event').waitFor(POLL);
    expect(await cell(page, '2027-10-20').locator('.cal-event').textContent()).toBe('Added outside');
  });
});

describe('adding, editing and deleting', () => {
  test('an add without the box writes only calendar.json, and the form keeps date, course and type', async () => {
    const { page, read, writes } = await openCalendar({ calendar: '[]', todos: '[]\n' });
    await page.getByRole('button', { name: 'Add event' }).click();
    expect(await formValues(page)).toEqual(['', '2027-10-29', '', 'assignment', '', true]);
    expect(await form(page).locator('.cal-form-check').getAttribute('title')).toBe('Create a matching to-do with this date as its due date');

    await form(page).getByPlaceholder('Title').fill('   ');
    await form(page).getByPlaceholder('Title').press('Enter');
    await form(page).getByRole('button', { name: 'Save' }).click();
    await page.waitForTimeout(300);
    expect(writes()).toEqual([]);

    await form(page).getByPlaceholder('Title').fill('  Lab report  ');
    await form(page).getByPlaceholder('Course').fill('Chem');
    await form(page).getByLabel('Type').selectOption('exam');
    await form(page).getByPlaceholder('Notes').fill('Bring goggles');
    await form(page).getByLabel('Also add to To-Do').uncheck();
    await form(page).getByRole('button', { name: 'Save' }).click();
    await form(page).waitFor({ state: 'detached' });

    const [event] = JSON.parse(read('calendar'));
    expect(isUuid(event.id)).toBe(true);
    expect(read('calendar')).toBe(written([{ course: 'Chem', date: '2027-10-29', id: event.id, notes: 'Bring goggles', title: '  Lab report  ', type: 'exam' }]));
    expect(read('todos')).toBe('[]\n');
    expect(writes().map((w) => w.name)).toEqual(['calendar']);
    expect(await cell(page, '2027-10-29').locator('.cal-event').evaluate((c) => (c as HTMLElement).style.borderLeftColor)).toBe('var(--exam)');

    await page.getByRole('button', { name: 'Add event' }).click();
    expect(await formValues(page)).toEqual(['', '2027-10-29', 'Chem', 'exam', '', false]);
  });

  test('an add with the box writes the to-do first, crosses the ids, and the Dashboard shows both; the linked event is then edited and deleted', async () => {
    const keep = { text: 'Keep me', id: 'k1', extra: { a: 1 }, done: false };
    const { page, read, writes } = await openCalendar({ todos: JSON.stringify([keep]) });

    await cell(page, '2027-10-31').click();
    expect(await formValues(page)).toEqual(['', '2027-10-31', '', 'assignment', '', true]);
    await expect.poll(() => form(page).getByPlaceholder('Title').evaluate((el) => el === document.activeElement), POLL).toBe(true);
    await page.keyboard.type('Essay');
    await form(page).getByPlaceholder('Notes').fill('  https://lms.example.edu/essay  ');
    await form(page).getByPlaceholder('Title').press('Enter');
    await form(page).waitFor({ state: 'detached' });

    expect(writes().map((w) => w.name)).toEqual(['todos', 'calendar']);
    const [event] = JSON.parse(read('calendar'));
    const todo = JSON.parse(read('todos'))[1];
    expect(isUuid(event.id) && isUuid(todo.id) && event.id !== todo.id).toBe(true);
    expect(read('calendar')).toBe(
      written([{ course: '', date: '2027-10-31', id: event.id, notes: '  https://lms.example.edu/essay  ', title: 'Essay', todoId: todo.id, type: 'assignment' }]),
    );
    expect(read('todos')).toBe(
      written([keep, { done: false, dueDate: '2027-10-31', id: todo.id, link: 'https://lms.example.edu/essay', sourceEventId: event.id, text: 'Essay' }]),
    );

    // Both writes of the action reach the Dashboard, though they fall within one 250 ms window.
    await showTab(page, 'dashboard');
    const agenda = tabPage(page, 'dashboard').locator('.card[aria-label="Coming up"] .agenda-row');
    await expect.poll(() => agenda.evaluateAll((rows) => rows.map((r) => [r.getAttribute('data-kind'), r.querySelector('.agenda-title')!.textContent])), POLL).toEqual([
      ['event', 'Essay'],
      ['todo', 'Essay'],
    ]);

    // The to-do is checked off in the To-Do tab; the event's edit keeps that.
    await showTab(page, 'todo');
    await tabPage(page, 'todo').locator('.todo-row', { hasText: 'Essay' }).getByRole('button', { name: 'toggle done' }).click();
    await expect.poll(() => JSON.parse(read('todos'))[1].done, POLL).toBe(true);

    await showTab(page, 'calendar');
    await chip(page, 'Essay').click();
    expect(await dialog(page).locator('.modal-note').textContent()).toBe('Linked to a To-Do — changes to the title, date, and course sync across.');
    await field(page, 'Title').fill('Essay final');
    await field(page, 'Date').fill('2027-11-02');
    await field(page, 'Course').fill('History');
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    expect(writes().map((w) => w.name)).toEqual(['todos', 'calendar', 'todos', 'todos', 'calendar']);
    expect(read('todos')).toBe(
      written([
        keep,
        { course: 'History', done: true, dueDate: '2027-11-02', id: todo.id, link: 'https://lms.example.edu/essay', sourceEventId: event.id, text: 'Essay final' },
      ]),
    );
    expect(read('calendar')).toBe(
      written([{ ...event, course: 'History', date: '2027-11-02', title: 'Essay final' }]),
    );

    await page.getByRole('button', { name: 'Next month' }).click();
    await chip(page, 'Essay final').click();
    await field(page, 'Course').fill('');
    await dialog(page).getByRole('button', { name: 'Save' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    expect('course' in JSON.parse(read('todos'))[1]).toBe(false);
    expect(JSON.parse(read('calendar'))[0].course).toBe('');

    await chip(page, 'Essay final').click();
    await dialog(page).getByRole('button', { name: 'Delete' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    expect(writes().map((w) => w.name).slice(-2)).toEqual(['todos', 'calendar']);
    expect(read('todos')).toBe(written([keep]));
    expect(read('calendar')).toBe('[]');
  });

  test('deleting an event without todoId leaves every to-do alone, also one that names it as its source', async () => {
    const todos = JSON.stringify([{ id: 't1', text: 'Names e1', sourceEventId: 'e1' }]);
    const { page, read, writes } = await openCalendar({ calendar: JSON.stringify([{ id: 'e1', title: 'Plain', date: '2027-10-05' }]), todos });
    await chip(page, 'Plain').click();
    await dialog(page).getByRole('button', { name: 'Delete' }).click();
    await dialog(page).waitFor({ state: 'detached' });
    expect(writes().map((w) => w.name)).toEqual(['calendar']);
    expect(read('calendar')).toBe('[]');
    expect(read('todos')).toBe(todos);
  });
});
