// The Terminal tab against the real test host and real shells: a test HOME whose login profile sets the
// prompt and puts fake `claude` and `npm` programs first on PATH, and helpers that read the widget's screen.
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { appVersion, launchBrowser, openPage, startHost, type Host } from './harness';

export const PROMPT = 'qv$ ';
export const POLL = { timeout: 15_000 };

export type Opened = { host: Host; page: Page; workspace: string; close: () => Promise<void> };

// What a file's terminal tests share: one browser; the terminal a test opens (`opened`) is closed after it.
export type TerminalBed = { browser: Browser; opened?: Opened };

export function terminalBed(): TerminalBed {
  const bed: TerminalBed = { browser: undefined as unknown as Browser };
  beforeAll(async () => {
    bed.browser = await launchBrowser();
  });
  afterAll(async () => {
    await bed.browser?.close();
  });
  afterEach(async () => {
    await bed.opened?.close();
    bed.opened = undefined;
  });
  return bed;
}

// Console errors of the page, less the blocked requests for the web fonts (every address but 127.0.0.1).
export const isPageError = (type: string, text: string) =>
  type === 'error' && !text.startsWith('Failed to load resource: net::ERR_FAILED');

const fakeProgram = (name: string) => `#!/bin/sh\necho "fake ${name} running: $*"\n`;

export async function openTerminal(
  browser: Browser,
  config: Record<string, unknown> = {},
  prepare?: (page: Page) => Promise<unknown>,
): Promise<Opened> {
  const workspace = mkdtempSync('/var/tmp/quorvella-term-ws-');
  const host = await startHost({
    config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, terminalNoticeSeen: true, workspaceDir: workspace, ...config },
  });
  const bin = join(host.home, 'bin');
  mkdirSync(bin);
  for (const name of ['claude', 'npm']) {
    writeFileSync(join(bin, name), fakeProgram(name));
    chmodSync(join(bin, name), 0o755);
  }
  writeFileSync(join(host.home, '.bash_profile'), `export PATH="$HOME/bin:$PATH"\nPS1='${PROMPT}'\nunset PROMPT_COMMAND HISTFILE\n`);
  const { context, page } = await openPage(browser, host, '/', async (p) => {
    p.on('console', (m) => isPageError(m.type(), m.text()) && console.error(`console error: ${m.text()}`));
    await prepare?.(p);
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.url });
  await page.locator('[data-tour="tab-terminal"]').click();
  return {
    host,
    page,
    workspace,
    close: async () => {
      await context.close();
      await host.stop();
      rmSync(workspace, { recursive: true, force: true });
    },
  };
}

// The visible rows of the active shell's widget.
export const screenText = (page: Page) =>
  page.evaluate(() => {
    const rows = document.querySelector('.terminal-frame:not([hidden]) .xterm-rows');
    return [...(rows?.children ?? [])].map((row) => (row.textContent ?? '').replace(/\u00a0/g, ' ').trimEnd()).join('\n');
  });

export async function waitForScreen(page: Page, pattern: RegExp, timeout = POLL.timeout): Promise<string> {
  const start = Date.now();
  let text = '';
  while (Date.now() - start < timeout) {
    text = await screenText(page);
    if (pattern.test(text)) return text;
    await page.waitForTimeout(50);
  }
  throw new Error(`screen never matched ${pattern}:\n${text}`);
}

// Focuses the active widget's input, as a click on it does.
export const focusShell = (page: Page) => page.locator('.terminal-frame:not([hidden]) .xterm-helper-textarea').focus();

export async function typeLine(page: Page, line: string) {
  await focusShell(page);
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

export const tabLabels = (page: Page) => page.locator('.term-tab-label').allTextContents();
export const promptShown = (page: Page) =>
  waitForScreen(page, new RegExp(`${PROMPT.trimEnd().replace('$', '\\$')}$`, 'm'));
