// Hostile files against the real test host: each opens in its view with a message, and the page still
// answers. Each of them once froze the page for minutes.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import JSZip from 'jszip';
import { utils, write } from '@e965/xlsx';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, test, vi } from 'vitest';
import { newGraph } from '../index/features/editors/formats';
import { appVersion, openPage, startHost, testBed, type Host } from './harness';

const fakes = resolve(__dirname, '../../tests/fakes');
// The views' chunks (the sheet reader, the chart and expression libraries) load at their first use, slowly
// on a loaded machine; the message then comes within this, where the page once gave no answer for minutes.
const OPEN = { timeout: 90_000 };
const MESSAGE = { timeout: 30_000 };
vi.setConfig({ testTimeout: 240_000 });

const bed = testBed();

// A workbook of 2,500 rows whose sheet claims the range A1:CV100000.
async function claimingWorkbook(): Promise<Buffer> {
  const book = utils.book_new();
  utils.book_append_sheet(book, utils.aoa_to_sheet(Array.from({ length: 2500 }, (_, i) => [i + 1])), 'Claims');
  const zip = await JSZip.loadAsync(write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
  const part = 'xl/worksheets/sheet1.xml';
  const xml = await zip.file(part)!.async('string');
  zip.file(part, xml.replace(/<dimension ref="[^"]*"\/>/, '<dimension ref="A1:CV100000"/>'));
  return zip.generateAsync({ type: 'nodebuffer' });
}

const graphWith = (text: string) => {
  const graph = newGraph();
  graph.mode = 'math';
  graph.math.exprs = [{ text, color: '#ff0000' }];
  return JSON.stringify(graph);
};

const tile = (page: Page, name: string) =>
  page.locator('[data-page="documents"] .doc-tile', {
    has: page.locator('.doc-tile-name', { hasText: new RegExp(`^${name.replace('.', '\\.')}$`) }),
  });

async function openInDocuments(page: Page, ...path: string[]) {
  await page.locator('[data-tour="tab-documents"]').click();
  for (const name of path) await tile(page, name).click();
}

async function openEditor(page: Page, ...path: string[]) {
  await openInDocuments(page, ...path);
  await page.locator('.editor-save.saved').waitFor(OPEN);
}

type Case = {
  what: string;
  files: (workspace: string) => Promise<Record<string, string | Buffer>>;
  // Opens the file; its message is what the view then shows.
  open: (page: Page, host: Host, workspace: string) => Promise<void>;
  message: (page: Page) => Locator;
  text: string;
};

const cases: Case[] = [
  {
    what: 'a workbook of 2,500 rows claiming A1:CV100000, in the viewer',
    files: async () => ({ 'claims.xlsx': await claimingWorkbook() }),
    open: (page) => openInDocuments(page, 'claims.xlsx'),
    message: (page) => page.locator('.viewer-note'),
    text: 'Only the first 2,000 rows and 100 columns are shown; the rest of this sheet is not.',
  },
  {
    what: 'a 5 MB CSV of commas, loaded into a graph',
    files: async () => ({ 'notes/G.qvgraph': JSON.stringify(newGraph()), 'notes/commas.csv': ','.repeat(5 * 1024 * 1024) }),
    open: async (page, host, workspace) => {
      await openEditor(page, 'notes', 'G.qvgraph');
      await host.queuePicks([join(workspace, 'notes/commas.csv')]);
      await page.getByRole('button', { name: 'Load from CSV…' }).click();
    },
    message: (page) => page.locator('.editor-toast'),
    text: 'Only the first 1,000 rows and 50 columns of the CSV were loaded',
  },
  {
    what: 'a graph of factorial(numeric("1e12", "BigNumber"))',
    files: async () => ({ 'notes/F.qvgraph': graphWith('factorial(numeric("1e12", "BigNumber"))') }),
    open: (page) => openEditor(page, 'notes', 'F.qvgraph'),
    message: (page) => page.locator('.expr-note'),
    text: 'Not drawn: numeric is not available in equations',
  },
  {
    what: 'a study set nested 100,000 levels deep, from the tool',
    files: async () => ({ 'Bio/notes.md': '# Cells\n' }),
    open: async (page, _host, workspace) => {
      const deep = '['.repeat(100_000) + ']'.repeat(100_000);
      writeFileSync(join(workspace, '..', 'tool', 'stdout'), `{"questions": [${deep}]}`);
      await page.getByRole('button', { name: 'Study', exact: true }).click();
      const shown = page.locator('.tab-page.active');
      await shown.locator('.study-big-card', { hasText: 'Quiz' }).click();
      await shown.getByRole('button', { name: 'Bio', exact: true }).click();
      // Choosing the class chooses all its files.
      await shown.getByRole('button', { name: 'Continue (1 selected)', exact: true }).click();
      await shown.getByRole('button', { name: 'Generate Quiz', exact: true }).click();
    },
    message: (page) => page.locator('.study-error'),
    text: "Claude's answer is nested more than 32 levels deep, so it was not used",
  },
];

describe('hostile files', () => {
  test.each(cases)('$what opens with a message and the page answers', async ({ files, open, message, text }) => {
    bed.root = mkdtempSync('/var/tmp/quorvella-hostile-e2e-');
    const workspace = join(bed.root, 'Courses');
    mkdirSync(join(workspace, '.quorvella'), { recursive: true });
    mkdirSync(join(bed.root, 'tool'));
    for (const [rel, contents] of Object.entries(await files(workspace))) {
      mkdirSync(join(workspace, rel, '..'), { recursive: true });
      writeFileSync(join(workspace, rel), contents);
    }
    bed.host = await startHost({
      config: {
        setupComplete: true,
        tutorialComplete: true,
        lastSeenVersion: appVersion,
        workspaceDir: workspace,
        terminalEnabled: true,
        terminalNoticeSeen: true,
      },
      env: { HOME: bed.root, PATH: `${fakes}:${process.env.PATH}`, QV_FAKE_TOOL_DIR: join(bed.root, 'tool') },
    });
    const { page } = await openPage(bed.browser, bed.host);
    await open(page, bed.host, workspace);
    await message(page).filter({ hasText: text }).waitFor(MESSAGE);
    expect((await message(page).first().textContent())?.trim()).toBe(text);
    // The page still answers: a script runs and another tab opens.
    expect(await page.evaluate(() => 1 + 1)).toBe(2);
    await page.locator('[data-tour="tab-todo"]').click();
    await page.locator('[data-page="todo"].active').waitFor(MESSAGE);
  });
});
