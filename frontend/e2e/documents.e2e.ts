// The Documents tab and the file viewer against the real test host, on a workspace made by the test.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { DRAG_DROP_EVENT } from '../index/shared/protocol';
import { makeDocx, makePdf, makeWav, makeXlsx, PNG_DOT } from './documentFixtures';
import { appVersion, closePages, launchBrowser, openPage, startHost, type Host } from './harness';

// The machine may be busy: give answers that follow events room to arrive, and each test its own minutes.
const POLL = { timeout: 20_000 };
vi.setConfig({ testTimeout: 240_000 });

let browser: Browser;
let host: Host | undefined;
let root: string;
let workspace: string;
let outside: string;

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});
afterEach(async () => {
  await closePages(browser);
  await host?.stop();
  host = undefined;
  rmSync(root, { recursive: true, force: true });
});

// A number stands for a sparse file of that size.
type Contents = string | Buffer | number;

function write(rel: string, contents: Contents) {
  mkdirSync(join(workspace, rel, '..'), { recursive: true });
  writeFileSync(join(workspace, rel), typeof contents === 'number' ? '' : contents);
  if (typeof contents === 'number') truncateSync(join(workspace, rel), contents);
}

// A workspace with the given files, the host started on it and the Documents tab shown.
async function openDocuments(files: Record<string, Contents> = {}): Promise<Page> {
  root = mkdtempSync('/var/tmp/quorvella-docs-e2e-');
  workspace = join(root, 'Courses');
  outside = join(root, 'outside');
  mkdirSync(workspace);
  mkdirSync(outside);
  for (const [rel, contents] of Object.entries(files)) {
    if (rel.endsWith('/')) mkdirSync(join(workspace, rel), { recursive: true });
    else write(rel, contents);
  }
  // The workspace lies in the host's home folder, where the opener takes paths.
  host = await startHost({
    config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace },
    env: { HOME: root },
  });
  const { page } = await openPage(browser, host);
  await page.locator('[data-tour="tab-documents"]').click();
  await docs(page).locator('.panel-title', { hasText: 'Browse' }).waitFor(POLL);
  return page;
}

const docs = (page: Page) => page.locator('[data-page="documents"]');
const tile = (page: Page, name: string) => docs(page).locator('.doc-tile', { has: page.locator('.doc-tile-name', { hasText: new RegExp(`^${escape(name)}$`) }) });
const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const toast = (page: Page) => docs(page).locator('.doc-toast');
const newItem = async (page: Page, label: string) => {
  await docs(page).getByRole('button', { name: 'New', exact: true }).click();
  await docs(page).getByRole('menuitem', { name: label }).click();
};
const back = (page: Page) => docs(page).locator('.viewer-back').click();
const onDisk = (rel: string) => readFileSync(join(workspace, rel), 'utf8');

async function openFile(page: Page, name: string) {
  await tile(page, name).click();
  await docs(page).locator('.viewer-filename', { hasText: name }).waitFor(POLL);
}

async function sendDrop(paths: string[]) {
  await host!.invoke('plugin:event|emit', { event: DRAG_DROP_EVENT, payload: { type: 'enter', paths, position: { x: 5, y: 5 } } });
  await host!.invoke('plugin:event|emit', { event: DRAG_DROP_EVENT, payload: { type: 'drop', paths, position: { x: 5, y: 5 } } });
}

describe('browsing', () => {
  test('folder tiles, counts, breadcrumbs, the Overview and the empty folder', async () => {
    const page = await openDocuments({
      'CHEM 110/Week 1/lab.pdf': 'x',
      'CHEM 110/Week 2/': '',
      'CHEM 110/syllabus.docx': 'x',
      'Empty/': '',
      'a.md': '#',
      'b.md': '#',
      'c.txt': '',
      'd.py': '',
      'e.csv': '',
      'f.png': PNG_DOT,
      'Makefile': '',
    });
    expect(await docs(page).locator('.doc-tile-big .doc-tile-sub').allTextContents()).toEqual(['2 folders · 1 file', 'empty']);
    expect(await docs(page).locator('.grid-section-label').allTextContents()).toEqual(['Folders', 'Files', 'Overview']);
    expect(await docs(page).locator('.stat-figure').allTextContents()).toEqual(['4', '9', '13', 'CHEM 110']);
    expect(await docs(page).locator('.stat-note').nth(3).textContent()).toBe('5 items');
    const typeRows = docs(page).locator('.card', { hasText: 'File types' }).locator('.bar-row-label');
    expect(await typeRows.allTextContents()).toEqual(['Markdown', 'PDF', 'Word', 'OTHER', 'TXT', 'Other']);
    // The largest type's bar is drawn, in its type's colour (the style sheet styles the chart's classes).
    const largestFill = await docs(page)
      .locator('.card', { hasText: 'File types' })
      .locator('.bar-row-fill')
      .first()
      .evaluate((fill) => {
        const probe = document.createElement('span');
        probe.style.color = 'var(--accent)';
        document.body.append(probe);
        const accent = getComputedStyle(probe).color;
        probe.remove();
        return { width: fill.getBoundingClientRect().width, colour: getComputedStyle(fill).backgroundColor, accent };
      });
    expect(largestFill.width).toBeGreaterThan(0);
    expect(largestFill.colour).toBe(largestFill.accent);

    await tile(page, 'CHEM 110').click();
    await tile(page, 'Week 2').click();
    expect(await docs(page).locator('.crumb').allTextContents()).toEqual(['Home', 'CHEM 110', 'Week 2']);
    await docs(page).locator('.doc-empty', { hasText: 'This folder is empty. Drag files in, or use New.' }).waitFor();
    await docs(page).locator('.crumb', { hasText: 'CHEM 110' }).click();
    expect(await docs(page).locator('.crumb').allTextContents()).toEqual(['Home', 'CHEM 110']);
    await docs(page).locator('.crumb', { hasText: 'Home' }).click();
    await tile(page, 'Empty').waitFor();
  });

  test('the folder shown deleted or renamed from outside: the view moves up to what still exists', async () => {
    const page = await openDocuments({ 'Bio/Week 2/Lab/notes.txt': 'n', 'Bio/Week 3/': '' });
    await tile(page, 'Bio').click();
    await tile(page, 'Week 2').click();
    await tile(page, 'Lab').click();
    rmSync(join(workspace, 'Bio/Week 2'), { recursive: true });
    await expect.poll(() => docs(page).locator('.crumb').allTextContents(), POLL).toEqual(['Home', 'Bio']);
    await tile(page, 'Week 3').click();
    writeFileSync(join(workspace, 'Bio/Week 3/new.txt'), 'x');
    await tile(page, 'new.txt').waitFor(POLL);
  });

  test('a large folder: every file tile in view pops in, each tile opens its own file, by mouse and by key', async () => {
    const names = Array.from({ length: 400 }, (_, i) => `n${String(i).padStart(3, '0')}.${['md', 'txt', 'py', 'csv'][i % 4]}`);
    const page = await openDocuments(Object.fromEntries(names.map((name) => [`Many/${name}`, 'x'])));
    await tile(page, 'Many').click();
    await expect.poll(() => docs(page).locator('.doc-tile-small').count(), POLL).toBe(400);
    const seen = await docs(page).evaluate((panel) => {
      const tiles = [...panel.querySelectorAll('.doc-tile-small')];
      const inView = tiles.filter((t) => t.getBoundingClientRect().top < window.innerHeight);
      return {
        inViewStill: inView.filter((t) => t.classList.contains('doc-tile-still')).length,
        inView: inView.length,
        still: tiles.filter((t) => t.classList.contains('doc-tile-still')).length,
        iconsDrawn: tiles.every((t) => t.querySelector('.doc-tile-icon svg')?.childElementCount),
      };
    });
    expect(seen.inView).toBeGreaterThan(0);
    expect(seen.inViewStill).toBe(0);
    expect(seen.still).toBeGreaterThan(0);
    expect(seen.iconsDrawn).toBe(true);

    // The tiles read as one grid of full rows, also after a resize changes the number of columns.
    const gridShape = () =>
      docs(page).evaluate((panel) => {
        // Layout positions (a tile's pop-in and hover move it by a transform), from the chunk its offsets start at.
        const boxes = [...panel.querySelectorAll<HTMLElement>('.doc-tile-small')].map((t) => {
          const chunk = t.offsetParent as HTMLElement;
          return { left: chunk.offsetLeft + t.offsetLeft, top: chunk.offsetTop + t.offsetTop };
        });
        const columns = boxes.findIndex((b) => b.top !== boxes[0].top);
        const pitch = boxes[columns].top - boxes[0].top;
        const near = (a: number, b: number) => Math.abs(a - b) < 2; // offsets are whole pixels
        const rows = boxes.every((b, i) => i < columns || (near(b.left, boxes[i - columns].left) && near(b.top, boxes[i - columns].top + pitch)));
        return { columns, rows };
      });
    const wide = await gridShape();
    expect(wide.columns).toBeGreaterThan(4);
    expect(wide.rows).toBe(true);
    await page.setViewportSize({ width: 900, height: 700 });
    await expect.poll(async () => (await gridShape()).columns, POLL).toBeLessThan(wide.columns);
    expect((await gridShape()).rows).toBe(true);

    await tile(page, 'n398.py').click();
    await docs(page).locator('.viewer-filename', { hasText: 'n398.py' }).waitFor(POLL);
    await back(page);
    await tile(page, 'n002.py').focus();
    await page.keyboard.press('Enter');
    await docs(page).locator('.viewer-filename', { hasText: 'n002.py' }).waitFor(POLL);
    await back(page);
    await tile(page, 'n001.txt').click({ button: 'right' });
    await docs(page).getByRole('menuitem', { name: 'Rename' }).click();
    expect(await page.locator('.modal input').inputValue()).toBe('n001.txt');
  });

  test('a change from outside lists the workspace once, for every view that shows its tree', async () => {
    const page = await openDocuments({ 'Bio/notes.md': '#' });
    await tile(page, 'Bio').waitFor(POLL);
    // The start-up listings are over once the page has been quiet a while.
    await page.waitForTimeout(1500);
    const listings: string[] = [];
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/ipc/list_files') listings.push(request.url());
    });
    mkdirSync(join(workspace, 'Chem'));
    await tile(page, 'Chem').waitFor(POLL);
    await page.waitForTimeout(1500);
    expect(listings).toHaveLength(1);

    await page.getByRole('button', { name: 'Study', exact: true }).click();
    await page.locator('.tab-page.active .study-big-card', { hasText: 'Quiz' }).click();
    await page.locator('.tab-page.active').getByRole('button', { name: 'Chem', exact: true }).waitFor(POLL);
  });
});

describe('creating, renaming, recycling', () => {
  test('each New item makes its file, and editor files open at once', async () => {
    const page = await openDocuments({ 'Notes.md': 'old' });
    await newItem(page, 'Document');
    await docs(page).locator('.doc-open-editor').waitFor(POLL);
    await back(page);
    await newItem(page, 'Document');
    await docs(page).locator('.doc-open-editor').waitFor(POLL);
    await back(page);
    await newItem(page, 'Slideshow');
    await back(page);
    await newItem(page, 'Graph');
    await back(page);
    expect(JSON.parse(onDisk('Document.qvdoc')).kind).toBe('quorvella/doc');
    expect(onDisk('Document 2.qvdoc')).toBe(onDisk('Document.qvdoc'));
    expect(onDisk('Document.qvdoc')).toMatch(/^\{\n {2}"kind"/);
    expect(JSON.parse(onDisk('Slideshow.qvslides')).kind).toBe('quorvella/slides');
    expect(JSON.parse(onDisk('Graph.qvgraph')).kind).toBe('quorvella/graph');

    await newItem(page, 'Markdown file');
    await docs(page).locator('.viewer-filename', { hasText: 'Notes 2.md' }).waitFor(POLL);
    expect(onDisk('Notes 2.md')).toBe('# Untitled\n\n');
    await back(page);

    await newItem(page, 'New folder');
    const dialog = page.locator('.modal');
    expect(await dialog.locator('h3').textContent()).toBe('New folder');
    await expect.poll(() => dialog.getByRole('button', { name: 'Create' }).isDisabled()).toBe(true);
    await dialog.locator('input').fill('   ');
    expect(await dialog.getByRole('button', { name: 'Create' }).isDisabled()).toBe(true);
    await dialog.locator('input').fill('  Week 2  ');
    await dialog.locator('input').press('Enter');
    await tile(page, 'Week 2').waitFor(POLL);

    await newItem(page, 'Text file…');
    expect(await dialog.locator('h3').textContent()).toBe('New text file');
    await dialog.locator('input').fill('todo');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await tile(page, 'todo.txt').waitFor(POLL);
    await newItem(page, 'Text file…');
    await dialog.locator('input').fill('todo.md');
    await dialog.locator('input').press('Enter');
    await tile(page, 'todo.md').waitFor(POLL);
    // A hidden name is made and said to be left out of the listing.
    await newItem(page, 'Text file…');
    await dialog.locator('input').fill('.env');
    await dialog.locator('input').press('Enter');
    await toast(page).filter({ hasText: '“.env” is there, but names starting with “.” are not listed' }).waitFor(POLL);
    expect(onDisk('.env')).toBe('');

    // A name taken by a folder: the command's error as a toast.
    await newItem(page, 'New folder');
    await dialog.locator('input').fill('Week 2');
    await dialog.locator('input').press('Enter');
    await toast(page).filter({ hasText: /already exists/ }).waitFor(POLL);

    // Cancel and a click outside close the prompt without a change.
    await newItem(page, 'New folder');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await newItem(page, 'New folder');
    await page.locator('.modal-scrim').click({ position: { x: 5, y: 5 } });
    expect(await page.locator('.modal').count()).toBe(0);
  });

  test('rename, recycle into the Trash, and a folder icon set and reset', async () => {
    const page = await openDocuments({ 'draft.txt': 'text', 'MTH 101/': '' });
    await tile(page, 'draft.txt').click({ button: 'right' });
    await docs(page).getByRole('menuitem', { name: 'Rename' }).click();
    const dialog = page.locator('.modal');
    expect(await dialog.locator('h3').textContent()).toBe('Rename “draft.txt”');
    expect(await dialog.locator('input').inputValue()).toBe('draft.txt');
    await dialog.locator('input').fill('final.txt');
    await dialog.getByRole('button', { name: 'Rename' }).click();
    await tile(page, 'final.txt').waitFor(POLL);
    expect(onDisk('final.txt')).toBe('text');

    await tile(page, 'final.txt').click({ button: 'right' });
    expect(await docs(page).getByRole('menuitem').allTextContents()).toEqual([
      'Open',
      ' Rename',
      ' Open externally',
      ' Move to Recycle Bin',
    ]);
    await docs(page).getByRole('menuitem', { name: 'Move to Recycle Bin' }).click();
    await toast(page).filter({ hasText: 'Moved “final.txt” to the Recycle Bin' }).waitFor(POLL);
    expect(existsSync(join(workspace, 'final.txt'))).toBe(false);
    expect(readdirSync(join(host!.home, '.local/share/Trash/files'))).toContain('final.txt');

    const config = () => JSON.parse(readFileSync(join(host!.configDir, 'config.json'), 'utf8'));
    await tile(page, 'MTH 101').click({ button: 'right' });
    await docs(page).getByRole('menuitem', { name: 'Set icon…' }).click();
    expect(await page.locator('.modal h3').textContent()).toBe('Icon for “MTH 101”');
    expect(await page.locator('.emoji-btn').count()).toBe(20);
    expect(await page.getByRole('button', { name: 'Reset to default' }).count()).toBe(0);
    await page.locator('.emoji-btn', { hasText: '🧪' }).click();
    await tile(page, 'MTH 101').locator('.folder-emoji', { hasText: '🧪' }).waitFor(POLL);
    expect(config().folderIcons).toEqual({ 'MTH 101': { kind: 'emoji', value: '🧪' } });

    await tile(page, 'MTH 101').click({ button: 'right' });
    await docs(page).getByRole('menuitem', { name: 'Set icon…' }).click();
    expect(await page.locator('.emoji-btn.on').textContent()).toBe('🧪');
    await page.getByRole('button', { name: 'Reset to default' }).click();
    await expect.poll(() => tile(page, 'MTH 101').locator('.folder-emoji').count(), POLL).toBe(0);
    expect(config().folderIcons).toEqual({});
  });
});

describe('drops and imports', () => {
  test('drops land in the folder shown, also behind an open file; a refused one is a toast, nothing copied', async () => {
    const page = await openDocuments({ 'Bio/Week 2/': '', 'Bio/readme.txt': 'r' });
    for (const name of ['a.txt', 'b.txt', 'c.txt', 'd.txt', 'e.txt']) writeFileSync(join(outside, name), name);
    const urlBefore = page.url();
    await tile(page, 'Bio').click();
    await tile(page, 'Week 2').click();
    await host!.invoke('plugin:event|emit', { event: DRAG_DROP_EVENT, payload: { type: 'over', position: { x: 9, y: 9 } } });
    await docs(page).locator('.drop-overlay', { hasText: 'Drop to add to Week 2' }).waitFor(POLL);
    await sendDrop(['a.txt', 'b.txt', 'c.txt'].map((n) => join(outside, n)));
    await toast(page).filter({ hasText: /^Added 3 items$/ }).waitFor(POLL);
    expect(await docs(page).locator('.drop-overlay').count()).toBe(0);
    expect(readdirSync(join(workspace, 'Bio/Week 2')).sort()).toEqual(['a.txt', 'b.txt', 'c.txt']);

    await sendDrop([join(outside, 'd.txt')]);
    await toast(page).filter({ hasText: /^Added 1 item$/ }).waitFor(POLL);

    await docs(page).locator('.crumb', { hasText: 'Bio' }).click();
    await openFile(page, 'readme.txt');
    await sendDrop([join(outside, 'e.txt')]);
    await expect.poll(() => existsSync(join(workspace, 'Bio/e.txt')), POLL).toBe(true);
    await toast(page).filter({ hasText: /^Added 1 item$/ }).waitFor(POLL);
    await back(page);

    // A folder into itself and a taken name: the error as a toast, nothing half-copied.
    await sendDrop([join(workspace, 'Bio')]);
    await toast(page).filter({ hasNotText: /^Added/ }).waitFor(POLL);
    expect(readdirSync(join(workspace, 'Bio')).sort()).toEqual(['Week 2', 'e.txt', 'readme.txt']);
    execFileSync('mkfifo', [join(outside, 'pipe')]);
    await sendDrop([join(outside, 'pipe')]);
    await toast(page).filter({ hasText: 'not a regular file' }).waitFor(POLL);
    expect(readdirSync(join(workspace, 'Bio')).sort()).toEqual(['Week 2', 'e.txt', 'readme.txt']);
    expect(page.url()).toBe(urlBefore);
  });

  test('import by dialog: several files, one file, or nothing picked', async () => {
    const page = await openDocuments({ 'Bio/': '' });
    for (const name of ['x.txt', 'y.txt', 'z.txt']) writeFileSync(join(outside, name), name);
    await tile(page, 'Bio').click();
    await host!.queuePicks([[join(outside, 'x.txt'), join(outside, 'y.txt')], join(outside, 'z.txt'), null]);
    await newItem(page, 'Import files…');
    await toast(page).filter({ hasText: /^Added 2 items$/ }).waitFor(POLL);
    await newItem(page, 'Import files…');
    await toast(page).filter({ hasText: /^Added 1 item$/ }).waitFor(POLL);
    await newItem(page, 'Import files…');
    await tile(page, 'z.txt').waitFor(POLL);
    expect(readdirSync(join(workspace, 'Bio')).sort()).toEqual(['x.txt', 'y.txt', 'z.txt']);
    const picks = (await host!.record()).filter((r) => r.action === 'pick');
    expect(picks).toHaveLength(3);
    expect(picks[0].target).toMatchObject({ multiple: true, title: 'Add files to this folder' });
  });
});

describe('the viewer', () => {
  test('each body case by extension', async () => {
    const page = await openDocuments({
      'lab.docx': await makeDocx('Titration results'),
      'grades.xlsx': makeXlsx({ Midterm: [['Name', 'Score'], ['Ana', 91]], Final: [['Name', 'Score'], ['Bo', 77]] }),
      'old.doc': 'binary',
      'data.csv': 'name,note\r\nAna,"a, b"\r\n\r\nBo,x\r\n',
      'data.tsv': 'a\tb\n1\t2\n',
      'notes.markdown': '# Title\n\nSome *text*.',
      'script.py': 'def f():\n    return 1\n',
      'empty.txt': '',
      'Makefile': 'all:',
      'clip.mkv': 'x',
      'clip.mp4': 'x',
      'dot.png': PNG_DOT,
      'reading.pdf': makePdf('Week 2 reading'),
    });
    await openFile(page, 'lab.docx');
    await docs(page).locator('.doc-view', { hasText: 'Titration results' }).waitFor(POLL);
    expect(await docs(page).locator('.viewer-badge').textContent()).toBe(' Word');
    await back(page);

    await openFile(page, 'grades.xlsx');
    const sheetTabs = docs(page).locator('.sheet-tabs button');
    await sheetTabs.first().waitFor(POLL);
    expect(await sheetTabs.allTextContents()).toEqual(['Midterm', 'Final']);
    await docs(page).locator('.sheet-view', { hasText: 'Ana' }).waitFor();
    await sheetTabs.nth(1).click();
    await docs(page).locator('.sheet-view', { hasText: 'Bo' }).waitFor();
    expect(await sheetTabs.nth(1).getAttribute('class')).toContain('primary');
    await back(page);

    await openFile(page, 'old.doc');
    expect(await docs(page).locator('.viewer-fallback p').textContent()).toBe('No in-app preview for .doc yet.');
    await back(page);
    await openFile(page, 'Makefile');
    expect(await docs(page).locator('.viewer-fallback p').textContent()).toBe('No in-app preview for this file yet.');
    expect(await docs(page).locator('.viewer-fallback b').textContent()).toBe('this file');
    await docs(page).getByRole('button', { name: 'Open in the default app' }).click();
    await expect.poll(async () => (await host!.record()).filter((r) => r.action === 'open').map((r) => r.target), POLL)
      .toEqual([join(workspace, 'Makefile')]);
    expect(await docs(page).locator('.viewer-error').count()).toBe(0);
    await back(page);

    await openFile(page, 'data.csv');
    await docs(page).locator('.csv-table').waitFor(POLL);
    expect(await docs(page).locator('.csv-table th').allTextContents()).toEqual(['name', 'note']);
    expect(await docs(page).locator('.csv-table tbody tr').first().locator('td').allTextContents()).toEqual(['Ana', 'a, b']);
    expect(await docs(page).locator('.csv-table tbody tr').count()).toBe(2);
    await back(page);
    await openFile(page, 'data.tsv');
    await docs(page).locator('.csv-table').waitFor(POLL);
    expect(await docs(page).locator('.csv-table th').allTextContents()).toEqual(['a', 'b']);
    await back(page);

    await openFile(page, 'notes.markdown');
    await docs(page).locator('.md-view h1', { hasText: 'Title' }).waitFor(POLL);
    expect(await docs(page).locator('.md-view em').textContent()).toBe('text');
    await docs(page).locator('.seg button', { hasText: 'Raw' }).click();
    expect(await docs(page).locator('pre.code-view').textContent()).toBe('# Title\n\nSome *text*.');
    expect(await docs(page).locator('.seg button.on').textContent()).toBe('Raw');
    await back(page);

    await openFile(page, 'script.py');
    await docs(page).locator('.code-view.with-gutter .hljs-keyword').first().waitFor(POLL);
    expect(await docs(page).locator('.code-gutter').textContent()).toBe('1\n2\n3');
    expect(await docs(page).locator('.code-gutter').getAttribute('aria-hidden')).toBe('true');
    await back(page);
    await openFile(page, 'empty.txt');
    await docs(page).locator('.code-gutter').waitFor(POLL);
    expect(await docs(page).locator('.code-gutter').textContent()).toBe('1');
    await back(page);

    await openFile(page, 'clip.mkv');
    expect(await docs(page).locator('.viewer-fallback p').textContent()).toBe(
      "MKV video can't preview here — the format isn't supported by the app's player.",
    );
    await back(page);
    await openFile(page, 'clip.mp4');
    expect(await docs(page).locator('video.viewer-video').getAttribute('controls')).not.toBeNull();
    await back(page);
    await openFile(page, 'dot.png');
    const img = docs(page).locator('.viewer-image-wrap img');
    expect(await img.getAttribute('alt')).toBe('dot.png');
    await expect.poll(() => img.evaluate((el: HTMLImageElement) => el.naturalWidth), POLL).toBe(1);
    await back(page);

    const pdfAnswer = page.waitForResponse((r) => decodeURIComponent(r.url()).endsWith('/reading.pdf') && r.status() !== 303);
    await openFile(page, 'reading.pdf');
    const frame = docs(page).locator('iframe.viewer-iframe');
    expect(await frame.getAttribute('sandbox')).toBeNull();
    expect(await frame.getAttribute('title')).toBe('reading.pdf');
    const answer = await pdfAnswer;
    expect([answer.status(), answer.headers()['content-type']]).toEqual([200, 'application/pdf']);

    // Viewing opens nothing in another program: only the Makefile's button did.
    expect((await host!.record()).filter((r) => r.action === 'open')).toHaveLength(1);
  });

  test('audio seeks through byte ranges', async () => {
    const page = await openDocuments({ 'tone.wav': makeWav(4) });
    const ranges: number[] = [];
    page.on('response', (r) => {
      if (decodeURIComponent(r.url()).endsWith('/tone.wav')) ranges.push(r.status());
    });
    await openFile(page, 'tone.wav');
    expect(await docs(page).locator('.audio-name').textContent()).toBe('tone.wav');
    const audio = docs(page).locator('.audio-card audio');
    expect(await audio.getAttribute('autoplay')).toBeNull();
    const seeked = await audio.evaluate(
      (el: HTMLAudioElement) =>
        new Promise<number>((resolve, reject) => {
          const seek = () => {
            el.addEventListener('seeked', () => resolve(el.currentTime), { once: true });
            el.currentTime = 3;
          };
          if (el.readyState >= 1) seek();
          else el.addEventListener('loadedmetadata', seek, { once: true });
          setTimeout(() => reject(new Error('no seek')), 30_000);
        }),
    );
    expect(seeked).toBeCloseTo(3, 1);
    expect(ranges).toContain(206);
  });

  test('editing: Ctrl+S saves and shows "Saved ✓"; a failed save keeps the typing', async () => {
    const page = await openDocuments({ 'notes.md': '# Notes', 'plan.txt': 'one' });
    await openFile(page, 'plan.txt');
    await docs(page).getByRole('button', { name: 'Edit' }).click();
    const area = docs(page).locator('textarea.text-editor');
    expect(await area.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await area.getAttribute('spellcheck')).toBe('false');
    await area.fill('one\ntwo');
    await area.press('Control+s');
    await docs(page).locator('.viewer-saved', { hasText: 'Saved ✓' }).waitFor(POLL);
    expect(onDisk('plan.txt')).toBe('one\ntwo');
    expect(await docs(page).locator('.code-gutter').textContent()).toBe('1\n2');
    await expect.poll(() => docs(page).locator('.viewer-saved').count(), POLL).toBe(0);

    // Cancel drops the edit and leaves the file alone.
    await docs(page).getByRole('button', { name: 'Edit' }).click();
    await area.fill('discarded');
    await docs(page).getByRole('button', { name: 'Cancel' }).click();
    expect(onDisk('plan.txt')).toBe('one\ntwo');

    // The file replaced by a folder: the save fails, the typing stays with the error above it, Save works again.
    await docs(page).getByRole('button', { name: 'Edit' }).click();
    await area.fill('keep this typing');
    rmSync(join(workspace, 'plan.txt'));
    mkdirSync(join(workspace, 'plan.txt'));
    await docs(page).getByRole('button', { name: 'Save' }).click();
    await docs(page).locator('.viewer-error', { hasText: /^Couldn't open this file: / }).waitFor(POLL);
    expect(await area.inputValue()).toBe('keep this typing');
    expect(await docs(page).getByRole('button', { name: 'Save' }).isEnabled()).toBe(true);
    rmSync(join(workspace, 'plan.txt'), { recursive: true });
    await docs(page).getByRole('button', { name: 'Save' }).click();
    await docs(page).locator('.viewer-saved').waitFor(POLL);
    expect(onDisk('plan.txt')).toBe('keep this typing');
    await back(page);

    await openFile(page, 'notes.md');
    await docs(page).getByRole('button', { name: 'Edit' }).click();
    expect(await area.getAttribute('spellcheck')).toBe('true');
  });

  test('a file changed from outside: the view reloads; with edits under way the save is refused and both are kept', async () => {
    const page = await openDocuments({ 'run.log': 'one' });
    await openFile(page, 'run.log');
    await docs(page).locator('.code-view', { hasText: 'one' }).waitFor(POLL);
    write('run.log', 'one\nadded outside');
    await docs(page).locator('.code-view', { hasText: 'added outside' }).waitFor(POLL);
    expect(await docs(page).locator('.code-gutter').textContent()).toBe('1\n2');

    await docs(page).getByRole('button', { name: 'Edit' }).click();
    const area = docs(page).locator('textarea.text-editor');
    await area.fill('my edit');
    write('run.log', 'changed again outside');
    await docs(page).getByRole('button', { name: 'Save' }).click();
    await docs(page).locator('.viewer-conflict').waitFor(POLL);
    expect(onDisk('run.log')).toBe('changed again outside');
    expect(await area.inputValue()).toBe('my edit');
    // Saving again is refused as well, until the view is reloaded.
    await docs(page).getByRole('button', { name: 'Save' }).click();
    await docs(page).getByRole('button', { name: 'Save' }).waitFor({ state: 'attached' });
    expect(onDisk('run.log')).toBe('changed again outside');
    await docs(page).getByRole('button', { name: 'Reload' }).click();
    await docs(page).locator('.code-view', { hasText: 'changed again outside' }).waitFor(POLL);
    expect(await area.count()).toBe(0);
  });

  test('bad input: a damaged workbook, a mislabelled document, a file too large to convert or read', async () => {
    const page = await openDocuments({
      'broken.xlsx': makeXlsx({ S: [['a']] }).subarray(0, 300),
      'fake.docx': 'plain text, not a zip',
      'huge.docx': 50 * 1024 * 1024 + 1,
      'huge.txt': 6_000_000,
    });

    const error = docs(page).locator('.viewer-error');
    for (const name of ['fake.docx', 'broken.xlsx']) {
      await openFile(page, name);
      await error.waitFor(POLL);
      expect(await error.textContent()).toMatch(/^Couldn't open this file: .+/);
      expect(await docs(page).locator('.viewer-badge').count()).toBe(1);
      await back(page);
    }
    await openFile(page, 'huge.docx');
    await error.waitFor(POLL);
    expect(await error.textContent()).toBe("Couldn't open this file: file too large to preview (50 MB)");
    await back(page);
    await openFile(page, 'huge.txt');
    await error.waitFor(POLL);
    expect(await error.textContent()).toBe("Couldn't open this file: file too large to preview (5 MB)");
  });

  test('crafted links and pages stay inert', async () => {
    const page = await openDocuments({
      'trap.docx': await makeDocx('Crafted', [
        { label: 'run script', target: 'javascript:window.parent.pwned=1' },
        { label: 'relative', target: 'other.html' },
        { label: 'site', target: 'https://example.org/notes' },
      ]),
      'links.md': '[mail](mailto:ana@example.org) [rel](page2.md) <a href="javascript:alert(1)">js</a> <img src=x onerror="window.pwned=2">',
      'site/page.html':
        '<!doctype html><p id="p">Site</p><img id="pic" src="pic.png"><script>window.top.pwned = 3;</script>' +
        '<a id="out" href="https://example.org" target="_top">out</a>',
      'site/pic.png': PNG_DOT,
    });
    const urlBefore = page.url();
    await openFile(page, 'trap.docx');
    const view = docs(page).locator('.doc-view');
    await view.getByText('run script').waitFor(POLL);
    expect(await view.locator('a[href^="javascript"]').count()).toBe(0);
    await view.getByText('run script').click();
    await view.getByText('relative').click();
    await view.getByText('site').click();
    await back(page);

    await openFile(page, 'links.md');
    await docs(page).locator('.md-view a', { hasText: 'mail' }).click();
    await docs(page).locator('.md-view a', { hasText: 'rel' }).click();
    await docs(page).locator('.md-view').getByText('js', { exact: true }).click();
    expect(await docs(page).locator('.md-view img').getAttribute('onerror')).toBeNull();
    await back(page);

    await tile(page, 'site').click();
    await openFile(page, 'page.html');
    const frameElement = docs(page).locator('iframe.viewer-iframe');
    expect(await frameElement.getAttribute('sandbox')).toBe('');
    expect(await frameElement.getAttribute('src')).toBe(
      `${host!.url}/asset/%2F${join(workspace, 'site/page.html').slice(1).split('/').map(encodeURIComponent).join('/')}`,
    );
    const frame = page.frameLocator('iframe.viewer-iframe');
    await frame.locator('#p').waitFor(POLL);
    await frame.locator('#out').click();
    await page.waitForTimeout(300);

    expect(await page.evaluate(() => (window as unknown as { pwned?: number }).pwned)).toBeUndefined();
    expect(page.url()).toBe(urlBefore);
    const opened = (await host!.record()).filter((r) => r.action === 'open').map((r) => r.target);
    expect(opened).toEqual(['https://example.org/notes', 'mailto:ana@example.org']);
  });

  test('a picture beside an HTML page loads into its sandboxed frame', async () => {
    const page = await openDocuments({
      'site/page.html': '<!doctype html><img id="pic" src="img/pic.png">',
      'site/img/pic.png': PNG_DOT,
    });
    await tile(page, 'site').click();
    const picture = page.waitForResponse((r) => r.url().endsWith('/site/img/pic.png'));
    await openFile(page, 'page.html');
    expect((await picture).status()).toBe(200);
    const frame = page.frameLocator('iframe.viewer-iframe');
    await expect.poll(() => frame.locator('#pic').evaluate((el: HTMLImageElement) => el.naturalWidth), POLL).toBe(1);
  });
});
