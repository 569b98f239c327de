// The Dashboard and its Quick links card against the real test host, over files another program wrote.
import { describe, expect, test } from 'vitest';
import type { Locator } from 'playwright-core';
import { testBed } from './harness';
import { isUuid, openDataViews, POLL, tabPage, written, type DataViews } from './dataViews';

const bed = testBed();
let views: DataViews | undefined;

const CALENDAR = JSON.stringify([
  { title: 'Midterm', date: '2027-10-29', type: 'exam', id: 'e1', course: 'Chem' },
  { id: 'e2', title: 'Quiz 3', date: '2027-10-31', type: 'quiz', course: ' Bio ' },
  { id: 'e3', title: 'Lab', date: '2027-10-31', type: 'lab' },
  { id: 'e4', title: 'Lecture', date: '2027-10-31', type: 'class' },
  { id: 'e5', title: 'Seminar', date: '2027-10-31' },
  { id: 'e6', title: 'Old essay', date: '2027-10-02', type: 'assignment', course: 'History' },
  { id: 'e7', title: { de: 'Prüfung' }, date: '2027-11-03', type: 'exam' },
  42,
  { id: 'e8', title: 'No date' },
  { id: 'e9', title: 'constructor', date: '2027-10-30', type: 'constructor', course: 'constructor' },
  { id: 'e10', title: 'Lab 2', date: '2027-10-31', type: 'lab' },
]);

const TODOS = JSON.stringify([
  { id: 't1', text: 'Read ch. 4', done: false, dueDate: '2027-10-31', course: 'Bio' },
  { id: 't2', text: 'Problem set', dueDate: '2027-10-31', course: 'Bio ', priority: 2 },
  { id: 't3', text: 'Essay draft', done: true, dueDate: '2027-10-30', course: 'History' },
  { id: 't4', text: 'Due in seven', done: false, dueDate: '2027-11-05' },
  { id: 't5', text: 'Yesterday', done: false, dueDate: '2027-10-28', course: 'Chem' },
  { id: 't6', text: 'Someday', done: false },
  'junk',
]);

const texts = (locator: Locator) => locator.allTextContents();
const tile = (dash: Locator, label: string) => dash.locator(`.stat-tile[aria-label="${label}"]`);
const card = (dash: Locator, title: string) => dash.locator(`.card[aria-label="${title}"]`);
const barRows = async (body: Locator) =>
  body.locator('.bar-row').evaluateAll((rows) =>
    rows.map((row) => [
      row.querySelector('.bar-row-label')!.textContent,
      (row.querySelector('.bar-row-fill') as HTMLElement).style.width,
      row.querySelector('.bar-row-value')!.textContent,
    ]),
  );

describe('the Dashboard', () => {
  test('sums up both files as of the day it was mounted', async () => {
    views = await openDataViews(bed, { calendar: CALENDAR, todos: TODOS });
    const dash = tabPage(views.page, 'dashboard');
    await expect.poll(() => tile(dash, 'This month').locator('.stat-figure').textContent(), POLL).toBe('8');

    expect(await texts(dash.locator('.stat-tile .stat-figure'))).toEqual(['5', '3', '8', '17%']);
    expect(await texts(dash.locator('.stat-tile .stat-note'))).toEqual(['of 6 tasks', 'tasks due in 7 days', 'calendar events', '']);
    expect(await tile(dash, 'Completion').locator('.meter-fill').evaluate((fill) => (fill as HTMLElement).style.width)).toBe('17%');

    // The largest count (2, the unknown tag "lab") has no row of its own.
    expect(await barRows(card(dash, 'Events by type — this month'))).toEqual([
      ['assignment', '50%', '1'],
      ['exam', '50%', '1'],
      ['quiz', '50%', '1'],
      ['class', '50%', '1'],
      ['other', '50%', '1'],
    ]);

    const agenda = card(dash, 'Coming up').locator('.agenda-row');
    expect(await texts(agenda.locator('.agenda-title'))).toEqual(['Midterm', 'constructor', 'Quiz 3', 'Lab', 'Lecture', 'Seminar', 'Lab 2', 'Read ch. 4']);
    expect(await texts(agenda.locator('.agenda-when'))).toEqual(['today', 'tomorrow', ...Array(6).fill('in 2d')]);
    expect(await agenda.evaluateAll((rows) => rows.map((row) => (row.querySelector('.agenda-dot') as HTMLElement).style.background))).toEqual([
      'var(--exam)',
      'var(--other)',
      'var(--quiz)',
      'var(--other)',
      'var(--class)',
      'var(--other)',
      'var(--other)',
      'var(--text-faint)',
    ]);
    expect(await agenda.evaluateAll((rows) => rows.map((row) => row.querySelector('.tag')?.textContent ?? null))).toEqual([
      'Chem',
      'constructor',
      ' Bio ',
      null,
      null,
      null,
      null,
      'Bio',
    ]);

    const week = card(dash, 'This week').locator('.week-cell');
    expect(await texts(week.locator('.week-label'))).toEqual(['Today', 'Sat', 'Sun', 'Mon', 'Tue', 'Wed', 'Thu']);
    expect(await texts(week.locator('.week-day'))).toEqual(['29', '30', '31', '1', '2', '3', '4']);
    expect(await texts(week.locator('.week-total'))).toEqual(['1 due', '1 due', '7 due', '—', '—', '1 due', '—']);
    expect(await week.evaluateAll((cells) => cells.map((cell) => cell.classList.contains('today')))).toEqual([true, false, false, false, false, false, false]);
    const sunday = week.nth(2).locator('.week-dot');
    expect(await sunday.evaluateAll((dots) => dots.map((dot) => [dot.getAttribute('title'), (dot as HTMLElement).style.background]))).toEqual([
      ['Quiz 3', 'var(--quiz)'],
      ['Lab', 'var(--other)'],
      ['Lecture', 'var(--class)'],
      ['2 task(s) due', ''],
    ]);
    expect(await week.nth(5).locator('.week-dot').getAttribute('title')).toBe('{"de":"Prüfung"}');

    expect(await barRows(card(dash, 'Workload by course'))).toEqual([
      ['Bio', '100%', '2'],
      ['Uncategorized', '100%', '2'],
      ['Chem', '50%', '1'],
    ]);
    expect(await barRows(card(dash, 'This month by course'))).toEqual([
      ['Uncategorized', '100%', '4'],
      ['Chem', '25%', '1'],
      ['Bio', '25%', '1'],
      ['History', '25%', '1'],
      ['constructor', '25%', '1'],
    ]);
  });

  test('shows its empty states, and follows another program’s writes', async () => {
    views = await openDataViews(bed);
    const dash = tabPage(views.page, 'dashboard');
    await dash.locator('.card-body').first().waitFor();
    expect(await texts(dash.locator('.stat-tile .stat-figure'))).toEqual(['0', '0', '0', '0%']);
    expect(await tile(dash, 'Remaining').locator('.stat-note').textContent()).toBe('all caught up');
    expect(await texts(dash.locator('.chart-empty'))).toEqual([
      'No quick links yet. Hit the pencil to add a shortcut to a portal, LMS, or any site you open a lot — or ask Claude in the terminal to add them.',
      'Nothing on the calendar this month.',
      'Nothing coming up.',
      'No open tasks assigned to a course.',
      'No events this month.',
    ]);

    views.write('todos', TODOS);
    await expect.poll(() => tile(dash, 'Remaining').locator('.stat-figure').textContent(), POLL).toBe('5');
    views.write('calendar', CALENDAR);
    await expect.poll(() => tile(dash, 'This month').locator('.stat-figure').textContent(), POLL).toBe('8');
    views.write('todos', '[]');
    await expect.poll(() => tile(dash, 'Remaining').locator('.stat-note').textContent(), POLL).toBe('all caught up');
  });
});

describe('the Quick links card', () => {
  const STORED = JSON.stringify([
    { id: 'q1', label: 'Passwords', url: 'file:///etc/passwd', extra: true },
    { id: 'q2', label: 'Script', url: 'javascript:alert(1)' },
  ]);
  const opened = async () => (await views!.host.record()).filter((entry) => entry.action === 'open').map((entry) => entry.target);

  test('addresses the opener refuses open nothing; edited links are written and open through the opener', async () => {
    views = await openDataViews(bed, { quicklinks: STORED });
    const links = card(tabPage(views.page, 'dashboard'), 'Quick links');
    await expect.poll(() => texts(links.locator('.ql-chip')), POLL).toEqual(['Passwords', 'Script']);
    expect(await links.locator('.ql-chip').evaluateAll((chips) => chips.map((chip) => [chip.tagName, chip.getAttribute('title')]))).toEqual([
      ['BUTTON', 'file:///etc/passwd'],
      ['BUTTON', 'javascript:alert(1)'],
    ]);
    expect(await links.locator('a[href]').count()).toBe(0);
    await links.locator('.ql-chip').nth(0).click();
    await links.locator('.ql-chip').nth(1).click();
    await views.page.waitForTimeout(500);
    expect(await opened()).toEqual([]);

    await links.getByRole('button', { name: 'Edit quick links' }).click();
    const rows = links.locator('.ql-edit-row');
    expect(await rows.count()).toBe(2);
    await rows.nth(0).getByPlaceholder('example.com/portal').fill('  one.example.org/home ');
    await rows.nth(1).getByRole('button', { name: 'Remove link' }).click();
    for (const [label, url] of [
      ['  Portal ', 'https://canvas.example.edu/courses'],
      ['Mail', 'mailto:me@example.com'],
      ['No address', '   '],
      ['', 'nolabel.example.com'],
    ]) {
      await links.getByRole('button', { name: 'Add link' }).click();
      await rows.last().getByPlaceholder('Label').fill(label);
      await rows.last().getByPlaceholder('example.com/portal').fill(url);
    }
    await links.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => texts(links.locator('.ql-chip')), POLL).toEqual(['Passwords', 'Portal', 'Mail']);

    const saved = JSON.parse(views.read('quicklinks'));
    expect(isUuid(saved[1].id) && isUuid(saved[2].id)).toBe(true);
    expect(views.read('quicklinks')).toBe(
      written([
        { id: 'q1', label: 'Passwords', url: 'https://one.example.org/home' },
        { id: saved[1].id, label: 'Portal', url: 'https://canvas.example.edu/courses' },
        { id: saved[2].id, label: 'Mail', url: 'mailto:me@example.com' },
      ]),
    );
    await links.locator('.ql-chip').nth(1).click();
    await expect.poll(opened, POLL).toEqual(['https://canvas.example.edu/courses']);
  });

  test('while editing, the card ignores outside writes and Done writes its rows over them; Cancel keeps the file', async () => {
    views = await openDataViews(bed, { quicklinks: STORED });
    const links = card(tabPage(views.page, 'dashboard'), 'Quick links');
    await expect.poll(() => texts(links.locator('.ql-chip')), POLL).toEqual(['Passwords', 'Script']);

    await links.getByRole('button', { name: 'Edit quick links' }).click();
    await links.getByRole('button', { name: 'Cancel' }).click();
    expect(views.read('quicklinks')).toBe(STORED);

    await links.getByRole('button', { name: 'Edit quick links' }).click();
    views.write('quicklinks', JSON.stringify([{ id: 'q3', label: 'Added outside', url: 'https://x.example' }]));
    await views.page.waitForTimeout(1000);
    expect(await links.locator('.ql-edit-row').count()).toBe(2);
    await links.locator('.ql-edit-row').nth(1).getByPlaceholder('Label').fill('Script two');
    await links.locator('.ql-edit-row').nth(1).getByPlaceholder('example.com/portal').press('Enter');
    await expect.poll(() => texts(links.locator('.ql-chip')), POLL).toEqual(['Passwords', 'Script two']);
    expect(views.read('quicklinks')).toBe(
      written([
        { id: 'q1', label: 'Passwords', url: 'file:///etc/passwd' },
        { id: 'q2', label: 'Script two', url: 'https://javascript:alert(1)' },
      ]),
    );

    // Out of edit mode, another program's write shows at once.
    views.write('quicklinks', JSON.stringify([{ id: 'q4', label: 'Written outside', url: 'https://y.example' }]));
    await expect.poll(() => texts(links.locator('.ql-chip')), POLL).toEqual(['Written outside']);
  });
});
