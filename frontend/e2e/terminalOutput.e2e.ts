// The Terminal tab's output with real shells behind the test host: the queries the widget answers, a widget
// that fails, real full-screen programs and floods.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { Terminal as Widget } from '@xterm/xterm';
import {
  isPageError,
  openTerminal,
  POLL,
  promptShown,
  screenText,
  tabLabels,
  terminalBed,
  typeLine,
  waitForScreen,
} from './terminalHarness';

const bed = terminalBed();

// Shell 1 prints a tick every 50 ms; the ticks shown grow while it is the active tab.
const lastTick = (screen: string) => Math.max(0, ...[...screen.matchAll(/tick-(\d+)/g)].map((m) => Number(m[1])));
async function startTicking(page: Page) {
  await promptShown(page);
  await typeLine(page, 'for i in $(seq 1 100000); do echo tick-$i; sleep 0.05; done');
  await waitForScreen(page, /tick-3/);
}
async function stillTicking(page: Page) {
  await page.locator('.term-tab-label', { hasText: 'Shell 1' }).click();
  const seen = lastTick(await waitForScreen(page, /tick-\d+/));
  await expect.poll(async () => lastTick(await screenText(page)), POLL).toBeGreaterThan(seen + 5);
}

// Every widget the page makes, in the order made, caught as it sets its core (for a test to break one).
const catchWidgets = (page: Page) =>
  page.addInitScript(() => {
    const made: unknown[] = [];
    (window as unknown as { widgets: unknown[] }).widgets = made;
    Object.defineProperty(Object.prototype, '_core', {
      configurable: true,
      set(value) {
        if ('parser' in this && 'unicode' in this) made.push(this);
        Object.defineProperty(this, '_core', { value, writable: true, configurable: true });
      },
    });
  });

describe('queries and faults', () => {
  test('the queries the widget answers do not stop the shell, and the shell opened before goes on drawing', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page, workspace } = bed.opened;
    await startTicking(page);
    await page.getByLabel('New shell').click();
    await promptShown(page);
    await typeLine(page, "stty -echo -icanon; printf '\\e[?12$p\\e[4$p\\e[c\\e[>c\\e[6n\\e[>0q'; timeout 2 cat -v > answers.txt; stty sane; echo aft''er");
    await waitForScreen(page, /^after$/m);
    // cat -v shows ESC as ^[; the widget has no answer to XTVERSION (the last query).
    const answers = readFileSync(join(workspace, 'answers.txt'), 'utf8');
    for (const answer of [/\^\[\[\?12;[12]\$y/, /\^\[\[4;2\$y/, /\^\[\[\?1;2c/, /\^\[\[>0;\d+;0c/, /\^\[\[\d+;\d+R/])
      expect(answers).toMatch(answer);
    await stillTicking(page);
  }, 120_000);

  test('a widget that throws on a chunk says so and draws on; one that stops is started again; the others draw on', async () => {
    bed.opened = await openTerminal(bed.browser, {}, catchWidgets);
    const { page } = bed.opened;
    await startTicking(page);
    await page.getByLabel('New shell').click();
    await promptShown(page);
    await page.evaluate(() => {
      const [, second] = (window as unknown as { widgets: Widget[] }).widgets;
      second.parser.registerCsiHandler({ final: 'x' }, () => {
        throw new Error('widget fault made by the test');
      });
      // A handler whose promise never settles stops the widget's write queue.
      second.parser.registerCsiHandler({ final: 'y', intermediates: ' ' }, () => new Promise<boolean>(() => {}));
    });
    await typeLine(page, "printf 'one\\e[1xtwo\\n'");
    await waitForScreen(page, /could not show/);
    await typeLine(page, "echo thr''ee");
    const screen = await waitForScreen(page, /^three$/m);
    expect(screen).toContain('[the terminal could not show some of the output: Error: widget fault made by the test]');
    await stillTicking(page);

    await page.locator('.term-tab-label', { hasText: 'Shell 2' }).click();
    await typeLine(page, "printf '\\e[1 y'; echo fo''ur");
    await waitForScreen(page, /the terminal stopped drawing and was started again; the shell still runs/, 60_000);
    await typeLine(page, 'echo fi""ve');
    await waitForScreen(page, /^five$/m);
    await stillTicking(page);

    // Its end still closes its tab.
    await page.locator('.term-tab-label', { hasText: 'Shell 2' }).click();
    await typeLine(page, 'exit');
    await expect.poll(() => tabLabels(page), POLL).toEqual(['Shell 1']);
  }, 120_000);
});

describe('real programs', () => {
  test('vttest draws its first screens', async () => {
    // vttest draws for 24 rows: on fewer, its bottom lines scroll its top border away as it draws.
    bed.opened = await openTerminal(bed.browser, {}, (p) => p.setViewportSize({ width: 1280, height: 1000 }));
    const { page } = bed.opened;
    await promptShown(page);
    await typeLine(page, 'stty size');
    const [rows] = (await waitForScreen(page, /^(\d+) \d+$/m)).match(/^(\d+) \d+$/m)!.slice(1).map(Number);
    expect(rows).toBeGreaterThanOrEqual(24);
    await typeLine(page, 'vttest');
    await waitForScreen(page, /Enter choice number/);
    await typeLine(page, '1');
    // The outer border of stars is drawn first, the inner one of pluses after it.
    const border = await waitForScreen(page, /\+{20,}/);
    expect(border).toMatch(/\*{20,}/);
    await page.keyboard.press('Enter');
    await waitForScreen(page, /E{20,}/);
  });

  test('vim shows a file, takes an edit, writes it and quits', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page, workspace } = bed.opened;
    writeFileSync(join(workspace, 'notes.txt'), 'written by the test\n');
    await promptShown(page);
    await typeLine(page, 'vim -u NONE -i NONE notes.txt');
    await waitForScreen(page, /^written by the test/m);
    await page.keyboard.type('Goadded in vim');
    await page.keyboard.press('Escape');
    await waitForScreen(page, /^added in vim/m);
    await typeLine(page, ':wq');
    await waitForScreen(page, /^qv\$ *$/m);
    expect(readFileSync(join(workspace, 'notes.txt'), 'utf8')).toBe('written by the test\nadded in vim\n');
  });

  test('less in the alternate screen and back; a colour ls', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page, workspace } = bed.opened;
    await promptShown(page);
    await typeLine(page, 'echo before-less');
    await typeLine(page, 'seq 1000 1200 | less');
    await waitForScreen(page, /^1000$/m);
    expect(await screenText(page)).not.toContain('before-less');
    await page.keyboard.press('q');
    await waitForScreen(page, /before-less/);
    void workspace;
    await typeLine(page, 'mkdir -p coloured-dir && ls --color=always -d coloured-dir');
    await waitForScreen(page, /^coloured-dir$/m);
    const coloured = await page.evaluate(() =>
      [...document.querySelectorAll('.terminal-frame:not([hidden]) .xterm-rows span')]
        .filter((span) => span.textContent === 'coloured-dir')
        .map((span) => span.className),
    );
    expect(coloured.some((name) => /xterm-fg-\d/.test(name))).toBe(true);
  });
});

describe('floods', () => {
  test('binary output leaves the widget usable', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
    await promptShown(page);
    await typeLine(page, 'head -c 1048576 /dev/urandom; echo; echo binary-done');
    await waitForScreen(page, /^binary-done/m, 60_000);
    await typeLine(page, 'reset; echo still-usable');
    await waitForScreen(page, /^still-usable$/m);
  }, 120_000);

  test('50 MiB of output ends with the page responsive; Ctrl+C stops an endless flood within a second', async () => {
    const errors: string[] = [];
    bed.opened = await openTerminal(bed.browser, {}, async (page) => {
      page.on('console', (m) => isPageError(m.type(), m.text()) && errors.push(m.text()));
      page.on('pageerror', (e) => errors.push(e.message));
    });
    const { page, workspace } = bed.opened;
    await promptShown(page);
    await typeLine(page, `yes 'flood line of text, one of many' | head -c 52428800 > big.txt; echo made`);
    await waitForScreen(page, /^made$/m, 60_000);
    expect(existsSync(join(workspace, 'big.txt'))).toBe(true);
    await typeLine(page, 'cat big.txt; echo FLOOD-END');
    const probe = async () => {
      const start = Date.now();
      await page.evaluate(() => 1);
      return Date.now() - start;
    };
    const delays: number[] = [];
    const ended = waitForScreen(page, /^FLOOD-END$/m, 240_000);
    let finished = false;
    void ended.then(() => (finished = true), () => (finished = true));
    while (!finished) {
      delays.push(await probe());
      await page.waitForTimeout(250);
    }
    await ended;
    // The machine may be heavily shared: a frozen page would not answer at all until the flood ends.
    expect(Math.max(...delays)).toBeLessThan(5000);

    await typeLine(page, 'yes endless-flood');
    await waitForScreen(page, /endless-flood/);
    const pressed = Date.now();
    await page.keyboard.press('Control+C');
    await promptShown(page);
    expect(Date.now() - pressed).toBeLessThan(1000);
    expect(errors).toEqual([]);
  }, 300_000);
});
