// The first-run wizard against the real test host: its cards, the folder it makes, its two AI paths and its finish.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { appVersion, holdKeyring, openPage, startHost, testBed, type Host } from './harness';

const POLL = { timeout: 10_000 };

const bed = testBed();
let releaseKeyring: (() => void) | undefined;

// The AI step counts on no key being stored.
beforeAll(async () => {
  releaseKeyring = await holdKeyring();
}, 600_000);
afterAll(() => releaseKeyring?.());

type Opened = { page: Page; commands: () => string[] };

async function open(config?: Record<string, unknown>, before?: (host: Host) => void): Promise<Opened> {
  bed.host = await startHost(config ? { config } : {});
  before?.(bed.host);
  const sent: string[] = [];
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    p.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (path.startsWith('/ipc/')) sent.push(decodeURIComponent(path.slice('/ipc/'.length)));
    });
  });
  await page.locator('.wiz-card').waitFor();
  return { page, commands: () => [...sent] };
}

const card = (page: Page) => page.locator('.wiz-card');
const button = (page: Page, name: string) => card(page).getByRole('button', { name, exact: true });
const stored = () => bed.host!.invoke<Record<string, unknown>>('get_config');
const litDots = (page: Page) =>
  page.locator('.wiz-dot').evaluateAll((dots) => dots.map((dot) => dot.classList.contains('on')));
const dotsUpTo = (n: number) => [0, 1, 2, 3, 4].map((i) => i < n);

describe('the cards', () => {
  test('five cards with their texts and dots; the folder is made and seeded; "claude" leaves aiOrder alone', async () => {
    const { page } = await open({ aiOrder: ['groq', 'gemini'], lastSeenVersion: '0.3.3' });
    const workspace = join(bed.host!.home, 'Documents', 'Quorvella');

    expect(await card(page).getAttribute('data-step')).toBe('welcome');
    expect(await card(page).locator('.wiz-illus.welcome svg').count()).toBe(1);
    expect(await card(page).locator('.wiz-title').textContent()).toBe('Welcome to Quorvella');
    expect(await card(page).locator('.wiz-body').textContent()).toBe(
      'One page for everything a class throws at you — a calendar, a to-do list, and a document library that opens almost any file without leaving the app. Everything lives in a folder on your computer. No account, no cloud.',
    );
    expect(await card(page).locator('.wiz-body em').textContent()).toBe('your');
    expect(await card(page).locator('.wiz-feature-row > span').allTextContents()).toEqual([
      'Calendar & to-dos',
      'Document viewer',
      'Built-in terminal',
    ]);
    expect(await litDots(page)).toEqual(dotsUpTo(1));
    // Nothing is made before the folder step.
    expect(existsSync(workspace)).toBe(false);

    await button(page, 'Get started').click();
    expect(await card(page).locator('.wiz-title').textContent()).toBe('Your folder is ready');
    await expect.poll(() => card(page).locator('.wiz-path').textContent(), POLL).toBe(workspace);
    expect(await card(page).locator('.wiz-body').textContent()).toBe(
      'Quorvella works out of one folder — we just made it for you here:',
    );
    expect(await card(page).locator('.wiz-hint').textContent()).toBe(
      'It holds your calendar, to-do and dashboard data, plus notes for Claude Code if you use it. Drop class folders and PDFs in any time. You can move it later from Settings.',
    );
    expect(await card(page).locator('.field-error').count()).toBe(0);
    expect(await litDots(page)).toEqual(dotsUpTo(2));
    expect((await stored()).workspaceDir).toBe(workspace);
    expect(readFileSync(join(workspace, '.quorvella/calendar.json'), 'utf8')).toBe('[]\n');
    expect(readFileSync(join(workspace, '.quorvella/todos.json'), 'utf8')).toBe('[]\n');
    expect(readFileSync(join(workspace, 'CLAUDE.md'), 'utf8')).toMatch(/^# Quorvella workspace\r\n/);
    expect(readFileSync(join(workspace, '.quorvella/README.md'), 'utf8')).toMatch(/^# \.quorvella\r\n/);

    await button(page, 'Continue').click();
    expect(await card(page).locator('.wiz-title').textContent()).toBe('Your terminal');
    expect(await card(page).locator('.wiz-body').first().textContent()).toBe(
      "The Terminal tab is a real command line that always opens in your folder. Most people won't need it — but if you use Claude Code or another CLI, just type claude and it runs right here, pointed at your files. Nothing to install in Quorvella.",
    );
    const link = card(page).getByRole('link', { name: 'Claude Code' });
    expect(await link.getAttribute('target')).toBe('_blank');
    expect(await link.getAttribute('href')).toMatch(/^https:\/\//);
    expect(await card(page).locator('.wiz-body code').textContent()).toBe('claude');
    expect(await card(page).locator('.wiz-hint').textContent()).toBe(
      'Commands you type there run on your computer, like any terminal. You can turn the tab off in Settings.',
    );
    expect(await litDots(page)).toEqual(dotsUpTo(3));

    // Back to the folder: the path stays and the folder work does not run again.
    await button(page, 'Back').click();
    expect(await card(page).locator('.wiz-path').textContent()).toBe(workspace);
    await button(page, 'Continue').click();
    await button(page, 'Next').click();

    expect(await card(page).getAttribute('class')).toBe('wiz-card wide');
    expect(await card(page).locator('.wiz-title').textContent()).toBe('How will you use AI?');
    expect(await card(page).locator('.wiz-body').textContent()).toBe(
      'Quorvella works with an AI assistant for your coursework. Pick what you have. You can change this any time.',
    );
    expect(await card(page).locator('.ai-choice-card').allInnerTexts()).toEqual([
      expect.stringMatching(/^I have a Claude subscription\s+Full power in the Terminal tab with Claude Code: it can read and edit your files, fill your calendar from a syllabus, and use your browser\.$/),
      expect.stringMatching(/^Use free AI models\s+No subscription needed\. You add free API keys \(Gemini, Groq, OpenRouter and more\), about 2 minutes each\.\s+Chat only: it can't edit files or use the browser\.\s+It can tell you what's due, help with assignments, and read the class you pick\.$/),
    ]);
    expect(await litDots(page)).toEqual(dotsUpTo(4));

    await card(page).locator('.ai-choice-card').first().click();
    await expect.poll(() => card(page).getAttribute('data-step'), POLL).toBe('done');
    expect(await card(page).locator('.wiz-title').textContent()).toBe("You're set");
    expect(await card(page).locator('.wiz-body').textContent()).toBe(
      "Here's a 60-second tour of how everything fits together. You can replay it any time from the ? button up top.",
    );
    expect(await card(page).locator('.wiz-body b').textContent()).toBe('?');
    expect(await litDots(page)).toEqual(dotsUpTo(5));
    expect(await stored()).toMatchObject({ aiChoice: 'claude', aiOrder: ['groq', 'gemini'], setupComplete: false });
    // The release notes never show while the wizard is up.
    expect(await page.locator('.whatsnew').count()).toBe(0);

    await button(page, 'Start the tour').click();
    await page.locator('.app-shell').waitFor();
    expect(await stored()).toMatchObject({ setupComplete: true, lastSeenVersion: appVersion, aiOrder: ['groq', 'gemini'] });
    // One tour, although the root's own rule fires as well; the notes of this version stay quiet.
    await page.locator('.driver-popover.quorvella-tour').waitFor(POLL);
    await page.waitForTimeout(800);
    expect(await page.locator('.driver-popover').count()).toBe(1);
    expect(await page.locator('.driver-popover-progress-text').textContent()).toBe('1 of 10');
    expect(await page.locator('.whatsnew').count()).toBe(0);
  });

  test('the folder goes into the XDG documents folder, made when missing', async () => {
    const { page } = await open(undefined, (h) =>
      writeFileSync(join(h.home, '.config/user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Papers"\n'),
    );
    await button(page, 'Get started').click();
    const workspace = join(bed.host!.home, 'Papers', 'Quorvella');
    await expect.poll(() => card(page).locator('.wiz-path').textContent(), POLL).toBe(workspace);
    expect(existsSync(join(workspace, '.quorvella/todos.json'))).toBe(true);
    expect((await stored()).workspaceDir).toBe(workspace);
  });

  test('an existing workspace at the proposed place keeps its files', async () => {
    const { page } = await open(undefined, (h) => {
      mkdirSync(join(h.home, 'Documents/Quorvella/.quorvella'), { recursive: true });
      writeFileSync(join(h.home, 'Documents/Quorvella/.quorvella/todos.json'), '[{"id":"a","text":"Keep","done":false}]');
      writeFileSync(join(h.home, 'Documents/Quorvella/CLAUDE.md'), 'mine');
    });
    await button(page, 'Get started').click();
    const workspace = join(bed.host!.home, 'Documents', 'Quorvella');
    await expect.poll(() => card(page).locator('.wiz-path').textContent(), POLL).toBe(workspace);
    expect(readFileSync(join(workspace, '.quorvella/todos.json'), 'utf8')).toBe('[{"id":"a","text":"Keep","done":false}]');
    expect(readFileSync(join(workspace, 'CLAUDE.md'), 'utf8')).toBe('mine');
  });
});

describe('a folder that cannot be made', () => {
  test('shows the system text, keeps "Continue" off, and "Back" then "Get started" retries', async () => {
    const { page, commands } = await open(undefined, (h) => {
      rmSync(join(h.home, 'Documents'), { recursive: true });
      writeFileSync(join(h.home, 'Documents'), 'a file in the way');
    });
    await button(page, 'Get started').click();
    const error = card(page).locator('.field-error');
    await error.waitFor(POLL);
    expect(await error.textContent()).toMatch(/^[A-Z][a-z ]+ \(os error \d+\)$/);
    expect(await card(page).locator('.wiz-path').textContent()).toBe('…');
    expect(await button(page, 'Continue').isDisabled()).toBe(true);
    expect((await stored()).workspaceDir).toBeNull();

    rmSync(join(bed.host!.home, 'Documents'));
    await button(page, 'Back').click();
    expect(await card(page).getAttribute('data-step')).toBe('welcome');
    await button(page, 'Get started').click();
    const workspace = join(bed.host!.home, 'Documents', 'Quorvella');
    await expect.poll(() => card(page).locator('.wiz-path').textContent(), POLL).toBe(workspace);
    expect(await card(page).locator('.field-error').count()).toBe(0);
    expect(await button(page, 'Continue').isEnabled()).toBe(true);
    expect(commands().filter((name) => name === 'set_workspace')).toHaveLength(2);
  });
});

describe('the free path', () => {
  async function toAiStep(page: Page) {
    await button(page, 'Get started').click();
    await expect.poll(() => button(page, 'Continue').isEnabled(), POLL).toBe(true);
    await button(page, 'Continue').click();
    await button(page, 'Next').click();
  }

  test('the key list, "← Change my answer", the mode kept over "Back", and "Set this up later"', async () => {
    const { page, commands } = await open();
    await toAiStep(page);

    await card(page).locator('.ai-choice-card').nth(1).click();
    expect(await card(page).getAttribute('data-step')).toBe('ai');
    expect(await card(page).locator('h2').textContent()).toBe('Your free AI models');
    expect(await card(page).locator('.wiz-illus').count()).toBe(0);
    expect(await button(page, 'Continue').isDisabled()).toBe(true);

    await button(page, '← Change my answer').click();
    expect(await card(page).locator('.wiz-title').textContent()).toBe('How will you use AI?');
    await card(page).locator('.ai-choice-card').nth(1).click();

    // Leaving the step keeps the mode: the list comes back.
    await button(page, 'Back').click();
    expect(await card(page).getAttribute('data-step')).toBe('terminal');
    await button(page, 'Next').click();
    expect(await card(page).locator('h2').textContent()).toBe('Your free AI models');

    expect(await stored()).toMatchObject({ aiChoice: null });
    await button(page, 'Set this up later').click();
    await expect.poll(() => card(page).getAttribute('data-step'), POLL).toBe('done');
    expect(await stored()).toMatchObject({ aiChoice: 'free', aiOrder: [] });
    // Every service's key status was asked for once, at the wizard's start.
    expect(commands().filter((name) => name === 'ai_key_status').length).toBeGreaterThan(0);
    const asked = commands().indexOf('ai_key_status');
    expect(asked).toBeLessThan(commands().indexOf('set_workspace'));

    await button(page, 'Start the tour').click();
    await page.locator('.app-shell').waitFor();
    // A free user has the Terminal tab even with the terminal switched off.
    await bed.host!.invoke('patch_config', { patch: { terminalEnabled: false, tutorialComplete: true } });
    await page.reload();
    await page.locator('.app-shell').waitFor();
    expect(await page.locator('[data-tour="tab-terminal"]').count()).toBe(1);
  });
});
