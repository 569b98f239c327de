// The slideshow editor against the real test host, in Chromium; its PPTX read back by LibreOffice.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test, vi } from 'vitest';
import JSZip from 'jszip';
import type { Browser, Page } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';

const POLL = { timeout: 20_000 };
vi.setConfig({ testTimeout: 240_000 });

let workspace: string;

const bed = testBed();

type Element = Record<string, unknown> & { id: string; type: string; x: number; y: number; w: number; h: number };
const deck = (...slides: Array<{ background?: string; elements?: Element[] }>) =>
  JSON.stringify(
    {
      kind: 'quorvella/slides',
      v: 1,
      size: { w: 960, h: 540 },
      slides: slides.map((s, i) => ({ id: `s${i}`, background: s.background ?? '#ffffff', elements: s.elements ?? [] })),
    },
    null,
    2,
  );
const onDisk = (rel: string) => JSON.parse(readFileSync(join(workspace, rel), 'utf8'));

// A workspace holding `files`, the host started on it, and `open` shown in its editor.
async function openSlides(files: Record<string, string | Buffer>, open: string): Promise<Page> {
  bed.root = mkdtempSync('/var/tmp/quorvella-slides-e2e-');
  workspace = join(bed.root, 'Courses');
  mkdirSync(join(bed.root, 'outside'), { recursive: true });
  for (const [rel, contents] of Object.entries(files)) {
    mkdirSync(join(workspace, rel, '..'), { recursive: true });
    writeFileSync(join(workspace, rel), contents);
  }
  bed.host = await startHost({ config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace } });
  const { page } = await openPage(bed.browser, bed.host);
  await page.locator('[data-tour="tab-documents"]').click();
  for (const part of open.split('/')) {
    await page.locator('.doc-tile', { has: page.locator('.doc-tile-name', { hasText: new RegExp(`^${part}$`) }) }).click();
  }
  await page.locator('.editor-save.saved').waitFor(POLL);
  return page;
}

const stage = (page: Page) => page.locator('.slide-stage');
const stageElement = (page: Page, n: number) => stage(page).locator('.slide-el').nth(n);
const toast = (page: Page) => page.locator('.editor-toast');

describe('editing', () => {
  test('a dragged box is stored in whole slide pixels at the stage scale, and drawn there', async () => {
    const page = await openSlides(
      { 'Talk.qvslides': deck({ elements: [{ id: 'r', type: 'shape', shape: 'rect', x: 100, y: 100, w: 200, h: 100 }] }) },
      'Talk.qvslides',
    );
    const area = await page.locator('.slide-stage-wrap').evaluate((e) => ({ w: e.clientWidth, h: e.clientHeight }));
    const scale = Math.max(0.15, Math.min(1, (area.w - 40) / 960, (area.h - 40) / 540));
    const box = (await stage(page).boundingBox())!;
    expect(box.width).toBeCloseTo(960 * scale, 0);
    const rect = (await stageElement(page, 0).boundingBox())!;
    expect(rect.x - box.x).toBeCloseTo(100 * scale, 0);
    // Moves that are not whole slide pixels at this scale.
    const [dx, dy] = [137.3, 61.7];
    await page.mouse.move(rect.x + 50, rect.y + 40);
    await page.mouse.down();
    for (let i = 1; i <= 10; i += 1) await page.mouse.move(rect.x + 50 + (dx * i) / 10, rect.y + 40 + (dy * i) / 10);
    await page.mouse.up();
    await page.locator('.editor-save.saved').waitFor(POLL);
    await expect.poll(() => onDisk('Talk.qvslides').slides[0].elements[0].x, POLL).not.toBe(100);
    const stored = onDisk('Talk.qvslides').slides[0].elements[0];
    expect(Number.isInteger(stored.x) && Number.isInteger(stored.y)).toBe(true);
    expect(Math.abs(stored.x - (100 + dx / scale))).toBeLessThanOrEqual(1);
    expect(Math.abs(stored.y - (100 + dy / scale))).toBeLessThanOrEqual(1);
    const moved = (await stageElement(page, 0).boundingBox())!;
    expect(moved.x - box.x).toBeCloseTo(stored.x * scale, 0);
    expect(await page.locator('.slide-props input[type=number]').first().inputValue()).toBe(String(stored.x));
  });

  test('a new deck: a text box, a picture and a second slide', async () => {
    const png = await pngOf(bed.browser, '#20c040');
    const page = await openSlides({ 'Bio/Talk.qvslides': deck({ elements: [] }) }, 'Bio/Talk.qvslides');
    await page.getByTitle('Text box').click();
    await bed.host!.queuePicks([join(bed.root, 'outside', 'leaf.png')]);
    writeFileSync(join(bed.root, 'outside', 'leaf.png'), png);
    await page.getByTitle('Image', { exact: true }).click();
    await stage(page).locator('.slide-el.image img').waitFor(POLL);
    await page.getByRole('button', { name: 'Slide', exact: true }).click();
    await expect.poll(() => page.locator('.slide-thumb').count()).toBe(2);
    expect(await page.locator('.slide-thumb').nth(1).getAttribute('class')).toContain('on');
    await expect.poll(() => onDisk('Bio/Talk.qvslides').slides.length, POLL).toBe(2);
    const first = onDisk('Bio/Talk.qvslides').slides[0].elements;
    expect(first.map((e: Element) => e.type)).toEqual(['text', 'image']);
    expect(first[1]).toMatchObject({ src: 'Bio/leaf.png', x: 300, y: 120, w: 360, h: 300 });
    expect(existsSync(join(workspace, 'Bio/leaf.png'))).toBe(true);
    const picks = (await bed.host!.record()).filter((r) => r.action === 'pick');
    expect(JSON.stringify(picks[0].target)).toContain('"Image"');
  });

  test('a hostile deck neither restyles, covers, frames nor navigates the app', async () => {
    const hostile =
      '<style>body{display:none}</style><meta http-equiv="refresh" content="0;url=/?navigated=1">' +
      '<base href="https://example.com/"><p style="position:fixed;inset:0;z-index:99999;background:red">cover</p>' +
      '<p class="present-scrim">scrim</p><iframe src="/asset/%2Fetc%2Fpasswd"></iframe><form><input></form>';
    const page = await openSlides(
      { 'Talk.qvslides': deck({ elements: [{ id: 't', type: 'text', x: 0, y: 0, w: 400, h: 200, html: hostile }] }) },
      'Talk.qvslides',
    );
    const url = page.url();
    await page.waitForTimeout(1500);
    for (const presenting of [false, true]) {
      if (presenting) await page.getByRole('button', { name: 'Present' }).click();
      const found = await page.evaluate(() => ({
        display: getComputedStyle(document.body).display,
        fixed: [...document.querySelectorAll('.slide-el-text-inner *')].filter((e) => getComputedStyle(e).position === 'fixed').length,
        scrims: document.querySelectorAll('.present-scrim').length,
        texts: [...document.querySelectorAll('.slide-el-text-inner')].map((e) => e.innerHTML),
      }));
      expect(found.display).not.toBe('none');
      expect(found.fixed).toBe(0);
      expect(found.scrims).toBe(presenting ? 1 : 0);
      for (const text of found.texts) expect(text).toBe('<p>cover</p><p>scrim</p>');
      expect(await page.locator('.slide-el-text-inner iframe, .slide-el-text-inner input').count()).toBe(0);
    }
    await page.keyboard.press('Escape');
    // The top bar is still what lies under the pointer at its place.
    const back = (await page.locator('.viewer-back').boundingBox())!;
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('.viewer-back') !== null, [
      back.x + back.width / 2,
      back.y + back.height / 2,
    ]);
    expect(hit).toBe(true);
    expect(page.url()).toBe(url);
  });

  test('Back after a failed save writes the edits', async () => {
    const page = await openSlides({ 'Bio/Talk.qvslides': deck({ elements: [] }) }, 'Bio/Talk.qvslides');
    renameSync(join(workspace, 'Bio'), join(workspace, 'Gone'));
    await page.getByTitle('Rectangle').click();
    await toast(page).waitFor(POLL);
    await page.locator('.editor-save.dirty').waitFor(POLL);
    renameSync(join(workspace, 'Gone'), join(workspace, 'Bio'));
    await page.locator('.viewer-back').click();
    await expect.poll(() => onDisk('Bio/Talk.qvslides').slides[0].elements.length, POLL).toBe(1);
    expect(onDisk('Bio/Talk.qvslides').slides[0].elements[0]).toMatchObject({ shape: 'rect', x: 360, y: 200 });
  });
});

// Where the pointer goes down after a text box's edit, in slide pixels on the first slide, or the second thumbnail.
const LEAVE_BY: Array<[string, [number, number] | 'thumbnail']> = [
  ['the slide background', [900, 40]],
  ['another shape', [700, 375]],
  ['another slide', 'thumbnail'],
];

describe('text boxes', () => {
  test.each(LEAVE_BY)('an edit survives a mouse-down on %s and reaches the file and the PowerPoint file', async (_, leave) => {
    const page = await openSlides(
      {
        'Talk.qvslides': deck(
          {
            elements: [
              { id: 't', type: 'text', x: 80, y: 60, w: 400, h: 100, html: '<p>Old words</p>' },
              { id: 'r', type: 'shape', shape: 'rect', x: 600, y: 300, w: 200, h: 150 },
            ],
          },
          {},
        ),
      },
      'Talk.qvslides',
    );
    const text = stageElement(page, 0).locator('.slide-el-text-inner');
    await text.click();
    await text.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('New words');
    if (leave === 'thumbnail') await page.locator('.slide-thumb').nth(1).click();
    else {
      const box = (await stage(page).boundingBox())!;
      const scale = box.width / 960;
      await page.mouse.click(box.x + leave[0] * scale, box.y + leave[1] * scale);
    }
    await expect.poll(() => onDisk('Talk.qvslides').slides[0].elements[0].html, POLL).toContain('New words');
    expect(await page.locator('.slide-thumb').first().textContent()).toContain('New words');
    await page.getByRole('button', { name: 'Export .pptx' }).click();
    await toast(page).filter({ hasText: 'Exported Talk.pptx' }).waitFor(POLL);
    const pptx = await JSZip.loadAsync(readFileSync(join(workspace, 'Talk.pptx')));
    const slide = await pptx.file('ppt/slides/slide1.xml')!.async('string');
    expect(slide).toContain('New words');
    expect(slide).not.toContain('Old words');
  });
});

describe('present mode', () => {
  test('keys, clicks and the hint; the editor comes back on its slide', async () => {
    const colours = ['#ff0000', '#00ff00', '#0000ff', '#ffff00', '#00ffff'];
    const page = await openSlides(
      { 'Talk.qvslides': deck(...colours.map((background) => ({ background }))) },
      'Talk.qvslides',
    );
    await page.locator('.slide-thumb').nth(0).click();
    await page.getByRole('button', { name: 'Present' }).click();
    const scrim = page.locator('.present-scrim');
    const hint = page.locator('.present-hint');
    expect(await scrim.boundingBox()).toEqual({ x: 0, y: 0, width: 1400, height: 900 });
    const shown = (await page.locator('.present-stage').boundingBox())!;
    expect(shown.width).toBeCloseTo(1400, 0);
    expect(shown.height).toBeCloseTo(787.5, 0);
    const texts: string[] = [];
    const note = async () => texts.push((await hint.textContent())!.split(' · ')[0]);
    await note();
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('Space');
    await note();
    expect(await hint.textContent()).toBe('5 / 5 · ← → to move · Esc to exit');
    await page.keyboard.press('ArrowRight');
    await note();
    await page.keyboard.press('ArrowLeft');
    await note();
    await page.mouse.click(200, 450);
    await note();
    await page.mouse.click(1200, 450);
    await note();
    for (let i = 0; i < 6; i += 1) await page.mouse.click(100, 100);
    await note();
    await page.mouse.click(300, 450);
    await note();
    expect(texts).toEqual(['1 / 5', '5 / 5', '5 / 5', '4 / 5', '3 / 5', '4 / 5', '1 / 5', '1 / 5']);
    const colour = await page.locator('.present-stage').evaluate((e) => getComputedStyle(e).backgroundColor);
    expect(colour).toBe('rgb(255, 0, 0)');
    await page.keyboard.press('Escape');
    await scrim.waitFor({ state: 'detached' });
    expect(await page.locator('.slide-thumb.on .thumb-n').textContent()).toBe('1');
  });
});

describe('PowerPoint export', () => {
  test('LibreOffice draws every box where the editor has it; a missing picture is left out', async () => {
    const png = await pngOf(bed.browser, '#20c040');
    const elements: Element[] = [
      { id: 'r', type: 'shape', shape: 'rect', x: 60, y: 60, w: 240, h: 140, fill: '#d02020', stroke: '#131210' },
      { id: 'e', type: 'shape', shape: 'ellipse', x: 600, y: 320, w: 280, h: 180, fill: '#2040d0' },
      { id: 'i', type: 'image', x: 620, y: 60, w: 240, h: 160, src: 'pics/leaf.png' },
      { id: 'm', type: 'image', x: 100, y: 300, w: 200, h: 200, src: 'pics/gone.png' },
      { id: 't', type: 'text', x: 340, y: 230, w: 240, h: 60, html: '<p>Hello</p>', fontSize: 32 },
    ];
    const page = await openSlides(
      { 'Talk.qvslides': deck({ background: '#f0e0a0', elements }, { background: '#ffffff' }), 'pics/leaf.png': png },
      'Talk.qvslides',
    );
    // The picture whose file is gone is an empty box, on the stage and in its thumbnail.
    await expect.poll(() => page.locator('.slide-el.image img').count(), POLL).toBe(2);
    await expect.poll(() => page.locator('.slide-el.image').count(), POLL).toBe(4);
    await page.getByRole('button', { name: 'Export .pptx' }).click();
    await toast(page).filter({ hasText: 'Exported Talk.pptx' }).waitFor(POLL);
    expect(await toast(page).getByRole('button', { name: 'Open' }).count()).toBe(1);

    const out = join(bed.root, 'converted');
    mkdirSync(out);
    execFileSync(
      'soffice',
      [`-env:UserInstallation=file://${join(bed.root, 'lo-profile')}`, '--headless', '--convert-to', 'pdf', '--outdir', out, join(workspace, 'Talk.pptx')],
      { timeout: 180_000, stdio: 'ignore' },
    );
    execFileSync('pdftoppm', ['-r', '96', '-f', '1', '-l', '1', '-singlefile', join(out, 'Talk.pdf'), join(out, 'slide')]);
    const image = readPpm(readFileSync(join(out, 'slide.ppm')));
    // One slide pixel per pixel; the page's height in points may round up to one more row.
    expect(image.width).toBe(960);
    expect([540, 541]).toContain(image.height);
    const near = (at: [number, number], colour: string) => {
      const [r, g, b] = image.at(at[0], at[1]);
      const want = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
      return Math.max(Math.abs(r - want[0]), Math.abs(g - want[1]), Math.abs(b - want[2])) <= 24;
    };
    const centre = (e: Element): [number, number] => [e.x + e.w / 2, e.y + e.h / 2];
    expect(near(centre(elements[0]), '#d02020')).toBe(true);
    expect(near([elements[0].x - 6, elements[0].y + 20], '#f0e0a0')).toBe(true);
    expect(near([elements[0].x + elements[0].w + 6, elements[0].y + 20], '#f0e0a0')).toBe(true);
    expect(image.at(elements[0].x, elements[0].y + 70).every((v) => v < 90)).toBe(true);
    expect(near(centre(elements[1]), '#2040d0')).toBe(true);
    // An ellipse leaves its box's corners empty.
    expect(near([elements[1].x + 8, elements[1].y + 8], '#f0e0a0')).toBe(true);
    expect(near(centre(elements[2]), '#20c040')).toBe(true);
    expect(near([elements[2].x + 10, elements[2].y + 10], '#20c040')).toBe(true);
    expect(near([elements[2].x - 6, elements[2].y + 10], '#f0e0a0')).toBe(true);
    expect(near(centre(elements[3]), '#f0e0a0')).toBe(true);
    // The text's dark glyphs lie within its box.
    const dark = image.darkIn(elements[4].x, elements[4].y, elements[4].w, elements[4].h);
    expect(dark).toBeGreaterThan(30);
    expect(image.darkIn(elements[4].x + elements[4].w + 4, elements[4].y, 20, elements[4].h)).toBe(0);
  });
});

// A PNG of one colour, drawn by the browser.
async function pngOf(on: Browser, colour: string): Promise<Buffer> {
  const page = await on.newPage({ viewport: { width: 40, height: 30 } });
  await page.setContent(`<body style="margin:0;background:${colour}"></body>`);
  const png = await page.screenshot();
  await page.close();
  return png;
}

// pdftoppm's binary PPM (P6, 8 bits).
function readPpm(data: Buffer) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(data.subarray(0, 64).toString('latin1'))!;
  const [width, height] = [Number(header[1]), Number(header[2])];
  const pixels = data.subarray(header[0].length);
  const at = (x: number, y: number) => {
    const offset = (Math.floor(y) * width + Math.floor(x)) * 3;
    return [pixels[offset], pixels[offset + 1], pixels[offset + 2]];
  };
  const darkIn = (x: number, y: number, w: number, h: number) => {
    let count = 0;
    for (let j = y; j < y + h; j += 1) for (let i = x; i < x + w; i += 1) if (at(i, j).every((v) => v < 90)) count += 1;
    return count;
  };
  return { width, height, at, darkIn };
}
