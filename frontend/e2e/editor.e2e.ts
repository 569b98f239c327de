// The Document editor in the Documents tab against the real test host: the save cycle, the exports read by
// python3-docx and converted by LibreOffice, the print window, and files that fail to load or to save.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import type { Page } from 'playwright-core';
import { expect, test, vi } from 'vitest';
import { PNG_DOT } from './documentFixtures';
import { appVersion, openPage, startHost, testBed } from './harness';

// The machine may be busy, and LibreOffice takes its time.
const POLL = { timeout: 20_000 };
vi.setConfig({ testTimeout: 240_000 });

let workspace: string;
let outside: string;

const bed = testBed();

// A workspace with the given files, the host started on it and the Documents tab shown.
async function openDocuments(files: Record<string, string | Buffer> = {}): Promise<Page> {
  bed.root = mkdtempSync('/var/tmp/quorvella-editor-e2e-');
  workspace = join(bed.root, 'Courses');
  outside = join(bed.root, 'outside');
  mkdirSync(workspace);
  mkdirSync(outside);
  for (const [rel, contents] of Object.entries(files)) writeFileSync(join(workspace, rel), contents);
  bed.host = await startHost({ config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace } });
  const { page } = await openPage(bed.browser, bed.host);
  await page.locator('[data-tour="tab-documents"]').click();
  await docs(page).locator('.panel-title', { hasText: 'Browse' }).waitFor(POLL);
  return page;
}

const docs = (page: Page) => page.locator('[data-page="documents"]');
const body = (page: Page) => docs(page).locator('.doc-editor .ProseMirror');
const saveState = (page: Page) => docs(page).locator('.editor-save');
const toast = (page: Page) => docs(page).locator('.editor-toast');
const onDisk = (rel: string) => readFileSync(join(workspace, rel), 'utf8');
const back = (page: Page) => docs(page).locator('.editor-topbar .viewer-back').click();

async function openEditor(page: Page, name: string) {
  await docs(page).locator('.doc-tile', { has: page.locator('.doc-tile-name', { hasText: name }) }).click();
  await body(page).waitFor(POLL);
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
}

async function exportAs(page: Page, entry: string) {
  await docs(page).getByRole('button', { name: 'Export' }).click();
  await docs(page).getByRole('menuitem', { name: entry }).click();
}

const docFile = (doc: unknown) => JSON.stringify({ kind: 'quorvella/doc', v: 1, doc }, null, 2);
const paragraphs = (...texts: string[]) =>
  docFile({ type: 'doc', content: texts.map((text) => ({ type: 'paragraph', content: [{ type: 'text', text }] })) });

test('New → Document: "Unsaved" then "Saved", Back, and the text is there when opened again', async () => {
  const page = await openDocuments();
  await docs(page).getByRole('button', { name: 'New', exact: true }).click();
  await docs(page).getByRole('menuitem', { name: 'Document' }).click();
  await docs(page).locator('.editor-title', { hasText: 'Document.qvdoc' }).waitFor(POLL);
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  const template = onDisk('Document.qvdoc');

  await body(page).click();
  await page.keyboard.type('First words');
  expect(await saveState(page).textContent()).toBe('Unsaved');
  await docs(page).locator('.editor-save.saved', { hasText: 'Saved' }).waitFor(POLL);
  const saved = JSON.parse(onDisk('Document.qvdoc'));
  expect(saved).toMatchObject({ kind: 'quorvella/doc', v: 1 });
  expect(saved.doc.content).toMatchObject([{ type: 'paragraph', content: [{ type: 'text', text: 'First words' }] }]);
  expect(onDisk('Document.qvdoc')).not.toBe(template);

  // Back straight after typing: the close writes what the delay had not yet.
  await page.keyboard.type(', and more');
  await back(page);
  await docs(page).locator('.doc-tile-name', { hasText: 'Document.qvdoc' }).waitFor(POLL);
  await expect.poll(() => JSON.parse(onDisk('Document.qvdoc')).doc.content[0].content[0].text, POLL).toBe('First words, and more');

  await openEditor(page, 'Document.qvdoc');
  expect(await body(page).textContent()).toBe('First words, and more');
  // Opened and left without a change: still written once on close, with the same content.
  const before = onDisk('Document.qvdoc');
  await back(page);
  await docs(page).locator('.doc-tile-name', { hasText: 'Document.qvdoc' }).waitFor(POLL);
  expect(onDisk('Document.qvdoc')).toBe(before);
});

// Text, a 3×3 table and a picture, made in the editor.
async function writeSampleDocument(page: Page) {
  writeFileSync(join(outside, 'dot.png'), PNG_DOT);
  await openEditor(page, 'Report.qvdoc');
  await body(page).locator('p', { hasText: 'Intro paragraph' }).click();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await docs(page).getByRole('button', { name: 'Insert table' }).click();
  const cells = ['H1', 'H2', 'H3', 'A1', 'A2', 'A3', 'B1', 'B2', 'B3'];
  for (const [i, text] of cells.entries()) {
    await page.keyboard.type(text);
    if (i < cells.length - 1) await page.keyboard.press('Tab');
  }
  await body(page).locator('p', { hasText: 'Intro paragraph' }).click();
  await page.keyboard.press('End');
  await bed.host!.queuePicks([join(outside, 'dot.png')]);
  await docs(page).getByRole('button', { name: 'Image' }).click();
  await body(page).locator('img').waitFor(POLL);
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  expect(readFileSync(join(workspace, 'dot.png'))).toEqual(PNG_DOT);
  return cells;
}

const READ_DOCX = `
import docx, json, sys
d = docx.Document(sys.argv[1])
print(json.dumps({
  "paragraphs": [p.text for p in d.paragraphs if p.text],
  "tables": [[[c.text for c in row.cells] for row in t.rows] for t in d.tables],
  "pictures": [
    (part.content_type, part.blob.hex())
    for part in (d.part.related_parts[s._inline.graphic.graphicData.pic.blipFill.blip.embed] for s in d.inline_shapes)
  ],
}))
`;

// LibreOffice's PDF of a Word file; answers its path.
function convertToPdf(docxPath: string): string {
  const converted = join(bed.root, 'pdf');
  execFileSync(
    'soffice',
    [`-env:UserInstallation=file://${join(bed.root, 'lo-profile')}`, '--headless', '--convert-to', 'pdf', '--outdir', converted, docxPath],
    { stdio: 'ignore', timeout: 180_000 },
  );
  return join(converted, basename(docxPath).replace(/\.docx$/, '.pdf'));
}

test('Word export: python-docx reads the text, the table and the picture, and LibreOffice converts it', async () => {
  const page = await openDocuments({ 'Report.qvdoc': paragraphs('Intro paragraph', 'Closing paragraph') });
  const cells = await writeSampleDocument(page);
  await exportAs(page, 'Word (.docx)');
  await toast(page).filter({ hasText: /^Exported Report\.docx/ }).waitFor(POLL);

  const docxPath = join(workspace, 'Report.docx');
  // Debian's interpreter, which has python3-docx (another python3 may come first on PATH).
  const read = JSON.parse(execFileSync('/usr/bin/python3', ['-c', READ_DOCX, docxPath], { encoding: 'utf8' }));
  expect(read.paragraphs).toEqual(expect.arrayContaining(['Intro paragraph', 'Closing paragraph']));
  expect(read.tables).toEqual([[cells.slice(0, 3), cells.slice(3, 6), cells.slice(6, 9)]]);
  // The picture shown is the workspace file's bytes.
  expect(read.pictures).toEqual([['image/png', PNG_DOT.toString('hex')]]);

  const pdf = convertToPdf(docxPath);
  const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  for (const expected of ['Intro paragraph', 'Closing paragraph', ...cells]) expect(text).toContain(expected);
  // One picture (a transparency mask would be listed as "smask").
  const listed = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
  expect(listed.map((line) => line.trim().split(/\s+/)[2]).filter((type) => type === 'image')).toHaveLength(1);
});

// Columns given a width by dragging their edge keep it (`colwidth`), and the editor writes them as a column group.
const RESIZED_TABLES: Array<Array<number | null>> = [
  [240, null, null], // the first column resized
  [150, 260, 120], // every column resized
];
const ROWS = ['head', 'row'];
const cellText = (table: number, row: string, column: number) => `T${table + 1}${row}${'ABC'[column]}`;
const resizedTable = (table: number, widths: Array<number | null>) => ({
  type: 'table',
  content: ROWS.map((row) => ({
    type: 'tableRow',
    content: widths.map((colwidth, column) => ({
      type: row === 'head' ? 'tableHeader' : 'tableCell',
      attrs: { colspan: 1, rowspan: 1, colwidth: colwidth === null ? null : [colwidth] },
      content: [{ type: 'paragraph', content: [{ type: 'text', text: cellText(table, row, column) }] }],
    })),
  })),
});

test('Word export of tables with resized columns: python-docx and LibreOffice find all three columns', async () => {
  const page = await openDocuments({ 'Widths.qvdoc': docFile({ type: 'doc', content: RESIZED_TABLES.map((w, i) => resizedTable(i, w)) }) });
  await openEditor(page, 'Widths.qvdoc');
  expect(await body(page).locator('colgroup').count()).toBe(RESIZED_TABLES.length);
  await exportAs(page, 'Word (.docx)');
  await toast(page).filter({ hasText: /^Exported Widths\.docx/ }).waitFor(POLL);

  const docxPath = join(workspace, 'Widths.docx');
  const read = JSON.parse(execFileSync('/usr/bin/python3', ['-c', READ_DOCX, docxPath], { encoding: 'utf8' }));
  const expected = RESIZED_TABLES.map((_, table) => ROWS.map((row) => [0, 1, 2].map((column) => cellText(table, row, column))));
  expect(read.tables).toEqual(expected);
  const text = execFileSync('pdftotext', ['-raw', convertToPdf(docxPath), '-'], { encoding: 'utf8' });
  for (const cell of expected.flat(2)) expect(text).toContain(cell);
});

// A file name an import can bring, with markup characters in it.
const ODD_NAME = 'Lab <1> & "notes"';

test('web page export and print: the document as a page, its title escaped; printing writes nothing', async () => {
  const page = await openDocuments({ [`${ODD_NAME}.qvdoc`]: paragraphs('Printed words', 'Second line') });
  await openEditor(page, `${ODD_NAME}.qvdoc`);
  await exportAs(page, 'Web page (.html)');
  await toast(page).filter({ hasText: `Exported ${ODD_NAME}.html` }).waitFor(POLL);
  const html = onDisk(`${ODD_NAME}.html`);
  expect(html.startsWith('<!DOCTYPE html>\n<html>\n<head><meta charset="utf-8"><title>Lab &lt;1&gt; &amp; &quot;notes&quot;.qvdoc</title>')).toBe(true);
  expect(html).toContain('<body><p>Printed words</p><p>Second line</p></body>');

  const listed = readdirSync(workspace).sort();
  const [popup] = await Promise.all([page.context().waitForEvent('page', POLL), exportAs(page, 'Print / PDF…')]);
  await popup.waitForLoadState();
  expect(await popup.title()).toBe(`${ODD_NAME}.qvdoc`);
  expect(await popup.locator('body p').allTextContents()).toEqual(['Printed words', 'Second line']);
  expect(await popup.locator('title').count()).toBe(1);
  await popup.close();
  expect(readdirSync(workspace).sort()).toEqual(listed);
  // Printing asks the shell for nothing (the update banner's one check at start is no print).
  expect((await bed.host!.record()).filter((r) => r.action !== 'pick' && r.action !== 'updater')).toEqual([]);
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
});

const FAILED_LOADS: Array<[string, string, RegExp]> = [
  ['damaged JSON', '{"kind": "quorvella/doc", "v": 1, "doc": {', /^Couldn't open Broken\.qvdoc: .+\. Changes here are not saved\.$/],
  ['not an object', '[1, 2, 3]', /^Couldn't open Broken\.qvdoc: not a document file\. Changes here are not saved\.$/],
  [
    'a doc the schema refuses',
    docFile({ type: 'doc', content: [{ type: 'slide', content: [] }] }),
    /^Couldn't open Broken\.qvdoc: the document does not fit this editor.*\. Changes here are not saved\.$/,
  ],
];

test.each(FAILED_LOADS)('a file that fails to load (%s) opens empty with a warning and is never written', async (_, contents, warning) => {
  const page = await openDocuments({ 'Broken.qvdoc': contents });
  await docs(page).locator('.doc-tile', { has: page.locator('.doc-tile-name', { hasText: 'Broken.qvdoc' }) }).click();
  await toast(page).filter({ hasText: warning }).waitFor(POLL);
  await body(page).click();
  await page.keyboard.type('typed over the template');
  expect(await saveState(page).textContent()).toBe('Unsaved');
  // Well past the save delay, and then Back: the file is as it was.
  await page.waitForTimeout(2000);
  expect(onDisk('Broken.qvdoc')).toBe(contents);
  await back(page);
  await docs(page).locator('.doc-tile-name', { hasText: 'Broken.qvdoc' }).waitFor(POLL);
  await page.waitForTimeout(1000);
  expect(onDisk('Broken.qvdoc')).toBe(contents);
});

test('a failed save shows its error and keeps "Unsaved"; Back then writes the edits', async () => {
  const page = await openDocuments({ 'Plan.qvdoc': paragraphs('Start') });
  await openEditor(page, 'Plan.qvdoc');
  await body(page).locator('p').click();
  await page.keyboard.press('End');
  // A folder where the file was: the write cannot replace it.
  rmSync(join(workspace, 'Plan.qvdoc'));
  mkdirSync(join(workspace, 'Plan.qvdoc'));
  await page.keyboard.type(' kept');
  await toast(page).filter({ hasText: /.+/ }).waitFor(POLL);
  expect(await toast(page).textContent()).not.toMatch(/^Exported/);
  // A later key's save may still be failing: the state settles on "Unsaved".
  await docs(page).locator('.editor-save.dirty', { hasText: 'Unsaved' }).waitFor(POLL);
  expect(await body(page).textContent()).toBe('Start kept');

  rmSync(join(workspace, 'Plan.qvdoc'), { recursive: true });
  await back(page);
  const text = () => {
    try {
      return JSON.parse(onDisk('Plan.qvdoc')).doc.content[0].content[0].text;
    } catch {
      return null; // not written yet
    }
  };
  await expect.poll(text, POLL).toBe('Start kept');
});

test('nothing to undo after opening; Undo stops at the loaded text, and the file is never written emptier', async () => {
  const page = await openDocuments({ 'Loaded.qvdoc': paragraphs('Loaded first', 'Loaded second') });
  await openEditor(page, 'Loaded.qvdoc');
  const undo = docs(page).getByRole('button', { name: 'Undo' });
  expect(await undo.isDisabled()).toBe(true);
  await body(page).click();
  await page.keyboard.press('Control+z');
  expect(await body(page).locator('p').allTextContents()).toEqual(['Loaded first', 'Loaded second']);

  await body(page).locator('p', { hasText: 'Loaded second' }).click();
  await page.keyboard.press('End');
  await page.keyboard.type(' and typed');
  await page.keyboard.press('Enter');
  await page.keyboard.type('A new line');
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  for (let i = 0; i < 8; i++) await page.keyboard.press('Control+z');
  expect(await body(page).locator('p').allTextContents()).toEqual(['Loaded first', 'Loaded second']);
  expect(await undo.isDisabled()).toBe(true);
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  const texts = () => JSON.parse(onDisk('Loaded.qvdoc')).doc.content.map((p: { content?: Array<{ text: string }> }) => p.content?.[0].text);
  await expect.poll(texts, POLL).toEqual(['Loaded first', 'Loaded second']);
});

test('Image twice inserts two pictures', async () => {
  const page = await openDocuments({ 'Pics.qvdoc': paragraphs('Pictures below') });
  writeFileSync(join(outside, 'dot.png'), PNG_DOT);
  await openEditor(page, 'Pics.qvdoc');
  await body(page).locator('p').click();
  await page.keyboard.press('End');
  for (const count of [1, 2]) {
    await bed.host!.queuePicks([join(outside, 'dot.png')]);
    await docs(page).getByRole('button', { name: 'Image' }).click();
    await expect.poll(() => body(page).locator('img').count(), POLL).toBe(count);
  }
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  const types = () => JSON.parse(onDisk('Pics.qvdoc')).doc.content.map((n: { type: string }) => n.type);
  await expect.poll(types, POLL).toEqual(['paragraph', 'image', 'image']);
});

const READ_MARKS = `
import docx, json, sys
d = docx.Document(sys.argv[1])
runs = [r for p in d.paragraphs for r in p.runs if r.text]
core = d.core_properties
print(json.dumps({
  "paragraphs": [p.text for p in d.paragraphs if p.text],
  "italic": [r.text for r in runs if r.italic],
  "strike": [r.text for r in runs if r.font.strike],
  "highlight": [[r.text, str(r.font.highlight_color)] for r in runs if r.font.highlight_color is not None],
  "rules": sum(1 for p in d.paragraphs if p._p.pPr is not None and p._p.pPr.find(docx.oxml.ns.qn("w:pBdr")) is not None),
  "author": core.author, "lastModifiedBy": core.last_modified_by, "keywords": core.keywords, "title": core.title,
}))
`;

test('Word export: python-docx finds checklist text, italic, strike-through, highlight and the rule', async () => {
  const text = (t: string, marks?: unknown[]) => ({ type: 'text', text: t, ...(marks ? { marks } : {}) });
  const task = (checked: boolean, t: string) => ({
    type: 'taskItem',
    attrs: { checked },
    content: [{ type: 'paragraph', attrs: { textAlign: null }, content: [text(t)] }],
  });
  const doc = {
    type: 'doc',
    content: [
      {
        type: 'paragraph',
        attrs: { textAlign: null },
        content: [
          text('Plain, '),
          text('leaning', [{ type: 'italic' }]),
          text(', '),
          text('crossed out', [{ type: 'strike' }]),
          text(', '),
          text('marked', [{ type: 'highlight', attrs: { color: '#ffe58a' } }]),
          text(' and '),
          text('bold leaning', [{ type: 'bold' }, { type: 'italic' }]),
        ],
      },
      { type: 'taskList', content: [task(true, 'Read chapter 3'), task(false, 'Write the summary')] },
      { type: 'horizontalRule' },
      { type: 'paragraph', attrs: { textAlign: null }, content: [text('After the rule')] },
    ],
  };
  const page = await openDocuments({ 'Marks.qvdoc': docFile(doc) });
  await openEditor(page, 'Marks.qvdoc');
  await exportAs(page, 'Word (.docx)');
  await toast(page).filter({ hasText: /^Exported Marks\.docx/ }).waitFor(POLL);
  const read = JSON.parse(execFileSync('/usr/bin/python3', ['-c', READ_MARKS, join(workspace, 'Marks.docx')], { encoding: 'utf8' }));
  expect(read.paragraphs).toEqual([
    'Plain, leaning, crossed out, marked and bold leaning',
    '☑ Read chapter 3',
    '☐ Write the summary',
    'After the rule',
  ]);
  expect(read.italic).toEqual(['leaning', 'bold leaning']);
  expect(read.strike).toEqual(['crossed out']);
  expect(read.highlight).toEqual([['marked', 'YELLOW (7)']]);
  expect(read.rules).toBe(1);
  expect(read).toMatchObject({ author: 'Marks', lastModifiedBy: 'Marks', keywords: '', title: 'Marks' });
});

test('a file changed outside reloads; under unsaved edits it is never written over, and Reload shows it', async () => {
  const page = await openDocuments({ 'Shared.qvdoc': paragraphs('From the start') });
  await openEditor(page, 'Shared.qvdoc');
  // Nothing unsaved: the editor shows what another program wrote, and writes nothing over it.
  writeFileSync(join(workspace, 'Shared.qvdoc'), paragraphs('Written by vim'));
  await expect.poll(() => body(page).textContent(), POLL).toBe('Written by vim');
  await docs(page).locator('.editor-save.saved').waitFor(POLL);
  expect(onDisk('Shared.qvdoc')).toBe(paragraphs('Written by vim'));

  // Unsaved edits, then a change outside: the edits stay, the file keeps the outside text.
  await body(page).locator('p').click();
  await page.keyboard.press('End');
  await page.keyboard.type(' and mine');
  const outsideEdit = paragraphs('Written by the terminal');
  writeFileSync(join(workspace, 'Shared.qvdoc'), outsideEdit);
  const note = docs(page).locator('.editor-outside');
  await note.waitFor(POLL);
  expect(await note.textContent()).toContain('Shared.qvdoc was changed on disk by another program.');
  await page.keyboard.type(' and more');
  await page.waitForTimeout(2000);
  expect(onDisk('Shared.qvdoc')).toBe(outsideEdit);
  expect(await body(page).textContent()).toBe('Written by vim and mine and more');
  expect(await saveState(page).textContent()).toBe('Unsaved');

  await note.getByRole('button', { name: 'Reload' }).click();
  await expect.poll(() => body(page).textContent(), POLL).toBe('Written by the terminal');
  expect(await note.count()).toBe(0);
  await body(page).locator('p').click();
  await page.keyboard.press('End');
  await page.keyboard.type('!');
  await expect.poll(() => JSON.parse(onDisk('Shared.qvdoc')).doc.content[0].content[0].text, POLL).toBe('Written by the terminal!');
  // Back with nothing changed outside: the last write goes through.
  await back(page);
  await docs(page).locator('.doc-tile-name', { hasText: 'Shared.qvdoc' }).waitFor(POLL);
});
