// The Graph editor against the real test host: tables from CSV/TSV files, equations, the PNG export, saving.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test, vi } from 'vitest';
import type { Page } from 'playwright-core';
import { newGraph } from '../index/features/editors/formats';
import { appVersion, openPage, startHost, testBed } from './harness';

// The machine may be busy: give answers that follow events room to arrive, and each test its own minutes.
const POLL = { timeout: 20_000 };
// The editor's chunk (the chart and expression libraries) loads for each page, slowly on a loaded machine.
const OPEN = { timeout: 90_000 };
vi.setConfig({ testTimeout: 240_000 });

let workspace: string;
let outside: string;

const bed = testBed();

const graphText = (graph: unknown) => JSON.stringify(graph, null, 2);

function write(rel: string, contents: string) {
  mkdirSync(join(workspace, rel, '..'), { recursive: true });
  writeFileSync(join(workspace, rel), contents);
}
const onDisk = (rel: string) => readFileSync(join(workspace, rel), 'utf8');
const graphOnDisk = (rel: string) => JSON.parse(onDisk(rel)) as ReturnType<typeof newGraph>;

// A workspace with the files, the host on it, and the graph at `open` (under notes/) shown in its editor.
async function openGraph(files: Record<string, string>, open: string, scale = 1): Promise<Page> {
  bed.root = mkdtempSync('/var/tmp/quorvella-graph-e2e-');
  workspace = join(bed.root, 'Courses');
  outside = join(bed.root, 'outside');
  mkdirSync(workspace);
  mkdirSync(outside);
  for (const [rel, contents] of Object.entries(files)) write(rel, contents);
  // The opener takes paths inside the home folder only: the workspace lies in it.
  bed.host = await startHost({
    config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace },
    env: { HOME: bed.root },
  });
  const { page } = await openPage(bed.browser, bed.host, '/', undefined, { deviceScaleFactor: scale });
  await page.locator('[data-tour="tab-documents"]').click();
  await tile(page, 'notes').click();
  await tile(page, open).click();
  await editor(page).locator('.editor-save.saved').waitFor(OPEN);
  return page;
}

const tile = (page: Page, name: string) =>
  page.locator('[data-page="documents"] .doc-tile', { has: page.locator('.doc-tile-name', { hasText: new RegExp(`^${name.replace('.', '\\.')}$`) }) });
const editor = (page: Page) => page.locator('.graph-editor, .editor-frame').first();
const toast = (page: Page) => page.locator('.editor-toast');
const cells = (page: Page) =>
  page.locator('.graph-grid tr').evaluateAll((rows) =>
    rows.map((row) => [...row.querySelectorAll('input')].map((input) => (input as HTMLInputElement).value)),
  );
const waitSaved = (page: Page) => page.locator('.editor-save.saved').waitFor(POLL);

// Width, height and the alpha of the top-left pixel of a PNG, decoded by the page.
async function pngFacts(page: Page, png: Buffer) {
  return page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d')!;
    context.drawImage(image, 0, 0);
    const drawn = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let opaque = 0;
    for (let i = 3; i < drawn.length; i += 4) if (drawn[i] > 0) opaque += 1;
    return { width: image.naturalWidth, height: image.naturalHeight, cornerAlpha: drawn[3], opaque };
  }, png.toString('base64'));
}

describe('a graph from a table file', () => {
  test.each([1, 2])('a TSV loaded, switched to equations and exported as a PNG at pixel ratio %d', async (scale) => {
    const page = await openGraph(
      {
        'notes/Marks.qvgraph': graphText(newGraph()),
        'notes/marks.tsv': 'Week\tScore\tGoal\r\n1\t3\t4\n\n  \n2\t5,5\t 6 \n"3\t7"\t8\n',
      },
      'Marks.qvgraph',
      scale,
    );
    expect(await page.locator('.graph-canvas canvas').count()).toBe(1);
    await bed.host!.queuePicks([join(workspace, 'notes/marks.tsv')]);
    await page.getByRole('button', { name: 'Load from CSV…' }).click();
    const table = [
      ['Week', 'Score', 'Goal'],
      ['1', '3', '4'],
      ['2', '5,5', '6'],
      ['"3', '7"', '8'],
    ];
    await expect.poll(() => cells(page), POLL).toEqual(table);
    const picked = (await bed.host!.record()).find((entry) => entry.action === 'pick');
    expect(picked?.target).toMatchObject({ multiple: false, filters: [{ name: 'CSV', extensions: ['csv', 'tsv'] }] });
    await expect.poll(() => graphOnDisk('notes/Marks.qvgraph').data, POLL).toEqual({ type: 'bar', rows: table });
    await waitSaved(page);

    await page.getByRole('button', { name: 'Equations' }).click();
    await page.getByLabel('Equation 1', { exact: true }).waitFor(POLL);
    expect(await page.locator('.graph-grid').count()).toBe(0);
    await page.getByRole('button', { name: 'Export PNG' }).click();
    await toast(page).filter({ hasText: /^Exported Marks\.png/ }).waitFor(POLL);
    // The toast lasts three seconds: its Open button first, the file's checks after.
    await toast(page).getByRole('button', { name: 'Open' }).click();
    await expect.poll(async () => (await bed.host!.record()).filter((entry) => entry.action === 'open').map((entry) => entry.target), POLL)
      .toEqual([join(workspace, 'notes/Marks.png')]);
    const size = await page.locator('.graph-canvas canvas').evaluate((canvas: HTMLCanvasElement) => ({
      width: canvas.width,
      height: canvas.height,
      cssWidth: canvas.clientWidth,
    }));
    expect(size.width).toBe(size.cssWidth * scale);
    const facts = await pngFacts(page, readFileSync(join(workspace, 'notes/Marks.png')));
    expect({ width: facts.width, height: facts.height }).toEqual({ width: size.width, height: size.height });
    expect(facts.cornerAlpha).toBe(0);
    expect(facts.opaque).toBeGreaterThan(1000);

    // Back in data mode the table is as loaded; the file keeps both.
    await page.getByRole('button', { name: 'Data' }).click();
    await expect.poll(() => cells(page), POLL).toEqual(table);
    await expect.poll(() => graphOnDisk('notes/Marks.qvgraph').mode, POLL).toBe('data');
    expect(graphOnDisk('notes/Marks.qvgraph').math.exprs).toEqual([{ text: 'x^2', color: '#2f5fc4' }]);
  });

  test('CSV picks inside and outside the workspace, too large, and cancelled', async () => {
    const nested = join(outside, workspace, 'notes');
    mkdirSync(nested, { recursive: true });
    const page = await openGraph({ 'notes/G.qvgraph': graphText(newGraph()), 'notes/in.csv': 'a,b\n1,2\n' }, 'G.qvgraph');
    writeFileSync(join(outside, 'out.csv'), 'x,y\n');
    writeFileSync(join(nested, 'in.csv'), 'elsewhere,1\n');
    write('notes/big.csv', '');
    truncateSync(join(workspace, 'notes/big.csv'), 6 * 1024 * 1024);
    const template = newGraph().data.rows;

    const load = async (pick: string | null) => {
      await bed.host!.queuePicks([pick]);
      await page.getByRole('button', { name: 'Load from CSV…' }).click();
    };
    await load(join(outside, 'out.csv'));
    await toast(page).filter({ hasText: /^Couldn't read CSV: path escapes workspace$/ }).waitFor(POLL);
    // A file elsewhere whose path holds the workspace's path is outside too, not the file of that name inside.
    await load(join(nested, 'in.csv'));
    await toast(page).filter({ hasText: /^Couldn't read CSV: path escapes workspace$/ }).waitFor(POLL);
    await load(join(workspace, 'notes/big.csv'));
    await toast(page).filter({ hasText: /^Couldn't read CSV: file too large/ }).waitFor(POLL);
    expect(await cells(page)).toEqual(template);
    await page.locator('.editor-toast').click();
    await load(null);
    await page.waitForTimeout(1000);
    expect(await toast(page).count()).toBe(0);
    expect(await cells(page)).toEqual(template);
    expect(await page.locator('.editor-save.saved').count()).toBe(1);

    await load(join(workspace, 'notes/in.csv'));
    await expect.poll(() => cells(page), POLL).toEqual([['a', 'b'], ['1', '2']]);
  });
});

describe('saving', () => {
  test('Back after a failed save writes the edits', async () => {
    const page = await openGraph({ 'notes/G.qvgraph': graphText(newGraph()), 'notes/keep.txt': '' }, 'G.qvgraph');
    // The file's place taken by a folder: the save fails with the command's text.
    const file = join(workspace, 'notes/G.qvgraph');
    rmSync(file);
    mkdirSync(file);
    await page.getByLabel('Title').fill('Lab 3');
    await toast(page).waitFor(POLL);
    await page.locator('.editor-save.dirty').waitFor(POLL);
    rmSync(file, { recursive: true });
    await page.getByRole('button', { name: 'Back' }).click();
    await expect.poll(() => { try { return graphOnDisk('notes/G.qvgraph').style.title; } catch { return null; } }, POLL).toBe('Lab 3');
  });

  test('a file that failed to load opens as the template and is never written over', async () => {
    const broken = '{"kind": "quorvella/graph", "mode": ';
    const page = await openGraph({ 'notes/Broken.qvgraph': broken }, 'Broken.qvgraph');
    await toast(page).filter({ hasText: /^Couldn't open Broken\.qvgraph: .*Changes here are not saved\.$/ }).waitFor(POLL);
    expect(await cells(page)).toEqual(newGraph().data.rows);
    await page.getByLabel('Title').fill('Edited');
    await page.waitForTimeout(1500);
    await page.getByRole('button', { name: 'Back' }).click();
    await tile(page, 'Broken.qvgraph').waitFor(POLL);
    await page.waitForTimeout(500);
    expect(onDisk('notes/Broken.qvgraph')).toBe(broken);
  });

  test('missing nested members come from the template; the window fields store numbers', async () => {
    const page = await openGraph(
      {
        'notes/Part.qvgraph': JSON.stringify({ mode: 'math', math: { exprs: [{ text: 'x' }], window: { xmin: -2 } }, style: { title: 'T' }, note: 1 }),
      },
      'Part.qvgraph',
    );
    await expect.poll(() => page.getByLabel('xmin').inputValue(), POLL).toBe('-2');
    expect(await page.getByLabel('xmax').inputValue()).toBe('10');
    await page.getByLabel('xmax').fill('');
    await page.getByLabel('ymax').fill('');
    await page.getByLabel('ymax').pressSequentially('-');
    await page.getByLabel('ymin').fill('-4.5');
    await waitSaved(page);
    await expect.poll(() => graphOnDisk('notes/Part.qvgraph').math.window, POLL).toEqual({ xmin: -2, xmax: 0, ymin: -4.5, ymax: 0 });
    const saved = graphOnDisk('notes/Part.qvgraph') as unknown as Record<string, unknown>;
    expect(saved).toMatchObject({ note: 1, style: { title: 'T', legend: true }, math: { samples: 400 } });
  });

  test('an expression that builds a huge matrix leaves the page responsive', async () => {
    const graph = newGraph();
    graph.mode = 'math';
    graph.math.samples = 2000;
    graph.math.exprs = [
      { text: 'zeros(6000, 6000)', color: '#ff0000' },
      { text: 'sum(ones(6000, 6000)) + x', color: '#00ff00' },
      { text: 'sin(x)', color: '#0000ff' },
    ];
    const page = await openGraph({ 'notes/Huge.qvgraph': graphText(graph) }, 'Huge.qvgraph');
    const started = Date.now();
    await page.getByLabel('Title').fill('still here');
    expect(await page.evaluate(() => 1 + 1)).toBe(2);
    expect(Date.now() - started).toBeLessThan(10_000);
    await waitSaved(page);
    expect(graphOnDisk('notes/Huge.qvgraph').math.exprs.map((expr) => expr.text)).toEqual(graph.math.exprs.map((expr) => expr.text));
  });
});

describe('equations', () => {
  test('an evaluation that does not return is ended with a message; the other equations draw and the page answers', async () => {
    // One evaluation: the 262,144 subsets of an 18-element list, sorted, for minutes.
    const endless = `setPowerset(concat(${Array.from({ length: 18 }, () => 'size(size(x))').join(', ')}))`;
    const graph = newGraph();
    graph.mode = 'math';
    graph.math.exprs = [
      { text: endless, color: '#ff0000' },
      { text: 'sin(x)', color: '#0000ff' },
    ];
    const page = await openGraph({ 'notes/Endless.qvgraph': graphText(graph) }, 'Endless.qvgraph');
    await page.locator('.expr-note', { hasText: 'Not drawn: this equation takes too long to evaluate.' }).waitFor(POLL);
    expect(await page.locator('.expr-note').count()).toBe(1);
    // sin(x) is sampled after it, on a thread started afresh.
    const blue = () =>
      page.locator('.graph-canvas canvas').evaluate((canvas: HTMLCanvasElement) => {
        const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 2] > 200 && pixels[i] < 60 && pixels[i + 3] > 0) count += 1;
        return count;
      });
    await expect.poll(blue, POLL).toBeGreaterThan(1000);
    // The page answers, and an edit of the slow equation is sampled afresh.
    await page.getByLabel('Equation 1', { exact: true }).fill('2x');
    await expect.poll(() => page.locator('.expr-note').count(), POLL).toBe(0);
    await waitSaved(page);
    expect(graphOnDisk('notes/Endless.qvgraph').math.exprs[0].text).toBe('2x');
  });
});
