// The Terminal tab with real shells behind the test host.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import type { Terminal as Widget } from '@xterm/xterm';
import { launchBrowser } from './harness';
import { focusShell, isPageError, openTerminal, POLL, PROMPT, screenText, typeLine, waitForScreen, type Opened } from './terminalHarness';

let browser: Browser;
let opened: Opened | undefined;

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

const tabLabels = (page: Page) => page.locator('.term-tab-label').allTextContents();
const promptShown = (page: Page) => waitForScreen(page, new RegExp(`${PROMPT.trimEnd().replace('$', '\\$')}$`, 'm'));

describe('first visit', () => {
  test('the warning, then "Got it" saves the flag on disk and starts a shell', async () => {
    opened = await openTerminal(browser, { terminalNoticeSeen: false });
    const { page, host } = opened;
    await page.getByText('Heads up — this is a real terminal').waitFor(POLL);
    expect(await page.locator('.terminal-frame').count()).toBe(0);
    await page.getByRole('button', { name: 'Got it' }).click();
    await promptShown(page);
    const saved = JSON.parse(readFileSync(join(host.configDir, 'config.json'), 'utf8'));
    expect(saved.terminalNoticeSeen).toBe(true);
  });
});

describe('a shell', () => {
  test('its prompt appears without a key pressed, with the pty_spawn answer held back', async () => {
    opened = await openTerminal(browser, {}, (page) =>
      page.route('**/ipc/pty_spawn', async (route) => {
        const answer = await route.fetch();
        await new Promise((r) => setTimeout(r, 1500));
        await route.fulfill({ response: answer });
      }),
    );
    await promptShown(opened.page);
  });

  test('the focused cursor is a line in the cursor colour over its cell, without the cell shadow, and only that line goes in the blink off half', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    await focusShell(page);
    await page.locator('.terminal-frame:not([hidden]) .xterm-cursor-bar').waitFor(POLL);
    // Both halves read in one script, so the blink cannot flip between them.
    const halves = await page.evaluate(() => {
      const surface = document.querySelector('.terminal-frame:not([hidden]) .terminal-surface')!;
      const cursor = surface.querySelector('.xterm-cursor-bar')!;
      const read = () => {
        const line = getComputedStyle(cursor, '::after');
        return { shadow: getComputedStyle(cursor).boxShadow, line: [line.visibility, line.width, line.backgroundColor, line.left] };
      };
      const blinking = surface.classList.contains('term-cursor-hidden');
      surface.classList.remove('term-cursor-hidden');
      const on = read();
      surface.classList.add('term-cursor-hidden');
      const off = read();
      surface.classList.toggle('term-cursor-hidden', blinking);
      return { on, off };
    });
    expect(halves.on).toEqual({ shadow: 'none', line: ['visible', '1px', 'rgb(255, 255, 255)', '0px'] });
    expect(halves.off).toEqual({ shadow: 'none', line: ['hidden', '1px', 'rgb(255, 255, 255)', '0px'] });
  });

  test('typed commands run; fast typing and a 1 MB paste arrive whole and in order', async () => {
    opened = await openTerminal(browser);
    const { page, workspace } = opened;
    await promptShown(page);
    const alphabet = 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    await focusShell(page);
    // Read back from a file: on the screen the line wraps wherever the widget's width ends it.
    await page.keyboard.type(`echo ${alphabet}${alphabet} | rev > typed.txt; echo TYPED-DONE`);
    await page.keyboard.press('Enter');
    await waitForScreen(page, /^TYPED-DONE$/m);
    expect(readFileSync(join(workspace, 'typed.txt'), 'utf8')).toBe(`${[...alphabet + alphabet].reverse().join('')}\n`);

    // A paste of 1 MiB without line ends, read by `head` with the line discipline out of the way.
    const paste = Array.from({ length: 1 << 20 }, (_, i) => alphabet[(i * 7 + (i >> 10)) % alphabet.length]).join('');
    await typeLine(page, 'stty -icanon -echo; head -c 1048576 > pasted.txt; stty sane; echo PASTE-DONE');
    await page.waitForTimeout(300);
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      const target = document.querySelector('.terminal-frame:not([hidden]) .xterm-helper-textarea')!;
      target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, paste);
    await waitForScreen(page, /^PASTE-DONE$/m, 60_000);
    const got = readFileSync(join(workspace, 'pasted.txt'), 'utf8');
    const digest = (s: string) => createHash('sha256').update(s).digest('hex');
    expect(got.length).toBe(paste.length);
    expect(digest(got)).toBe(digest(paste));
  });

  test('`stty size` equals the widget rows and columns, also after the window is resized', async () => {
    const sizes: Array<{ rows: number; cols: number }> = [];
    opened = await openTerminal(browser, {}, async (page) => {
      page.on('request', (request) => {
        if (request.url().endsWith('/ipc/pty_resize')) sizes.push(JSON.parse(request.postData()!));
      });
    });
    const { page } = opened;
    await promptShown(page);
    for (const viewport of [null, { width: 1000, height: 640 }]) {
      if (viewport) {
        await page.setViewportSize(viewport);
        await page.waitForTimeout(500);
      }
      const rows = await page.locator('.terminal-frame:not([hidden]) .xterm-rows > div').count();
      const last = sizes[sizes.length - 1];
      expect(last.rows).toBe(rows);
      await typeLine(page, 'clear; stty size');
      await waitForScreen(page, new RegExp(`^${last.rows} ${last.cols}$`, 'm'));
    }
    expect(sizes.length).toBeGreaterThan(1);
  });

  test('a selection dragged with the mouse is drawn, moves with the output and goes when cleared', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    // The output goes on after the drag: a key pressed would clear the selection.
    await typeLine(page, 'seq 1 100; echo select-me-here; sleep 3; echo late-line-1; echo late-line-2');
    await waitForScreen(page, /^select-me-here$/m);
    const frame = page.locator('.terminal-frame:not([hidden])');
    const marked = frame.locator('.xterm-selection div');
    const row = frame.locator('.xterm-rows > div', { hasText: /^select-me-here/ });
    const box = (await row.boundingBox())!;
    await page.mouse.move(box.x + 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 3, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    await marked.first().waitFor(POLL);
    const top = async () => (await marked.first().boundingBox())!.y;
    const before = await top();
    await waitForScreen(page, /^late-line-2$/m);
    await expect.poll(top, POLL).toBeLessThan(before);
    await page.mouse.click(box.x + box.width / 2, box.y - box.height * 4);
    await expect.poll(() => marked.count(), POLL).toBe(0);
  });

  test('Ctrl+Shift+C copies the selection and sends nothing to the shell', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    await typeLine(page, 'echo copy-this-word');
    await waitForScreen(page, /^copy-this-word$/m);
    const row = page.locator('.terminal-frame:not([hidden]) .xterm-rows > div', { hasText: /^copy-this-word/ });
    const box = (await row.boundingBox())!;
    await page.mouse.dblclick(box.x + 4, box.y + box.height / 2);
    await page.keyboard.press('Control+Shift+C');
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText()), POLL).toBe('copy-this-word');
    // A ^C would have ended the prompt's line and drawn a new prompt.
    await typeLine(page, 'echo still-one-line');
    const screen = await waitForScreen(page, /^still-one-line$/m);
    expect(screen).not.toContain('^C');
  });

  test('a failure line names the missing workspace, and the tab stays', async () => {
    opened = await openTerminal(browser);
    const { page, workspace } = opened;
    await promptShown(page);
    rmSync(workspace, { recursive: true, force: true });
    await page.getByLabel('New shell').click();
    await waitForScreen(page, /\[failed to start shell: no workspace folder set\]/);
    expect(await tabLabels(page)).toEqual(['Shell 1', 'Shell 2']);
  });
});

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
    opened = await openTerminal(browser);
    const { page, workspace } = opened;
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
    opened = await openTerminal(browser, {}, catchWidgets);
    const { page } = opened;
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

describe('the tab strip', () => {
  test('five tabs at most, the close rules, and `exit` closing a tab; the last one returns as Shell 1', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    expect(await page.locator('.term-tab-close').count()).toBe(0);
    for (let i = 0; i < 4; i++) await page.getByLabel('New shell').click();
    expect(await tabLabels(page)).toEqual(['Shell 1', 'Shell 2', 'Shell 3', 'Shell 4', 'Shell 5']);
    expect(await page.getByLabel('New shell').count()).toBe(0);
    await promptShown(page);

    await page.locator('.term-tab-label', { hasText: 'Shell 2' }).click();
    await page.getByLabel('Close shell 2').click();
    expect(await tabLabels(page)).toEqual(['Shell 1', 'Shell 2', 'Shell 3', 'Shell 4']);
    expect(await page.locator('.term-tab.active').textContent()).toBe('Shell 2');
    await page.getByLabel('Close shell 4').click();
    await page.getByLabel('Close shell 3').click();
    await page.getByLabel('Close shell 2').click();
    expect(await tabLabels(page)).toEqual(['Shell 1']);

    await promptShown(page);
    await typeLine(page, 'echo first-shell-$$; exit');
    await page.waitForFunction(() => !document.querySelector('.terminal-frame')?.textContent?.includes('first-shell'), null, POLL);
    await promptShown(page);
    expect(await tabLabels(page)).toEqual(['Shell 1']);
    expect(await screenText(page)).not.toContain('first-shell');
  });
});

describe('Claude Code', () => {
  test('the help: Copy, "Run in terminal", "Done" and the backdrop', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    await page.getByText('How to get Claude Code').click();
    await page.getByRole('button', { name: 'Copy' }).click();
    await page.getByRole('button', { name: 'Copied' }).waitFor(POLL);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('npm install -g @anthropic-ai/claude-code');
    await page.getByRole('button', { name: 'Run in terminal' }).first().click();
    await waitForScreen(page, /fake npm running: install -g @anthropic-ai\/claude-code/);
    expect(await page.locator('.cc-help').count()).toBe(1);
    await page.getByRole('button', { name: 'Done' }).click();
    expect(await page.locator('.cc-help').count()).toBe(0);
    await page.getByText('How to get Claude Code').click();
    await page.locator('.modal-scrim').click({ position: { x: 5, y: 5 } });
    expect(await page.locator('.cc-help').count()).toBe(0);
  });

  test('"Try Claude Code" runs `claude` from the PATH the login profile set', async () => {
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    await page.getByText('Try Claude Code').click();
    await waitForScreen(page, /^fake claude running:$/m);
  });
});

describe('real programs', () => {
  test('vttest draws its first screens', async () => {
    // vttest draws for 24 rows: on fewer, its bottom lines scroll its top border away as it draws.
    opened = await openTerminal(browser, {}, (p) => p.setViewportSize({ width: 1280, height: 1000 }));
    const { page } = opened;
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
    opened = await openTerminal(browser);
    const { page, workspace } = opened;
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
    opened = await openTerminal(browser);
    const { page, workspace } = opened;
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
    opened = await openTerminal(browser);
    const { page } = opened;
    await promptShown(page);
    await typeLine(page, 'head -c 1048576 /dev/urandom; echo; echo binary-done');
    await waitForScreen(page, /^binary-done/m, 60_000);
    await typeLine(page, 'reset; echo still-usable');
    await waitForScreen(page, /^still-usable$/m);
  }, 120_000);

  test('50 MiB of output ends with the page responsive; Ctrl+C stops an endless flood within a second', async () => {
    const errors: string[] = [];
    opened = await openTerminal(browser, {}, async (page) => {
      page.on('console', (m) => isPageError(m.type(), m.text()) && errors.push(m.text()));
      page.on('pageerror', (e) => errors.push(e.message));
    });
    const { page, workspace } = opened;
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
