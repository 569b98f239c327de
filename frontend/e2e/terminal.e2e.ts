// The Terminal tab with real shells behind the test host: the first visit, typing, sizes, selections, the
// tab strip and the Claude Code help.
import { createHash } from 'node:crypto';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import {
  focusShell,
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

describe('first visit', () => {
  test('the warning, then "Got it" saves the flag on disk and starts a shell', async () => {
    bed.opened = await openTerminal(bed.browser, { terminalNoticeSeen: false });
    const { page, host } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser, {}, (page) =>
      page.route('**/ipc/pty_spawn', async (route) => {
        const answer = await route.fetch();
        await new Promise((r) => setTimeout(r, 1500));
        await route.fulfill({ response: answer });
      }),
    );
    await promptShown(bed.opened.page);
  });

  test('the focused cursor is a line in the cursor colour over its cell, without the cell shadow, and only that line goes in the blink off half', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page, workspace } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser, {}, async (page) => {
      page.on('request', (request) => {
        if (request.url().endsWith('/ipc/pty_resize')) sizes.push(JSON.parse(request.postData()!));
      });
    });
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page, workspace } = bed.opened;
    await promptShown(page);
    rmSync(workspace, { recursive: true, force: true });
    await page.getByLabel('New shell').click();
    await waitForScreen(page, /\[failed to start shell: no workspace folder set\]/);
    expect(await tabLabels(page)).toEqual(['Shell 1', 'Shell 2']);
  });
});

describe('the tab strip', () => {
  test('five tabs at most, the close rules, and `exit` closing a tab; the last one returns as Shell 1', async () => {
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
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
    bed.opened = await openTerminal(bed.browser);
    const { page } = bed.opened;
    await promptShown(page);
    await page.getByText('Try Claude Code').click();
    await waitForScreen(page, /^fake claude running:$/m);
  });
});
