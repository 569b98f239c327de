// The Settings page against the real test host: its cards, the folder change, the terminal switch and the version.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';

const WORKSPACE = '/var/tmp/quorvella-settings-e2e/Classes';
const POLL = { timeout: 10_000 };
const SHELL = { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: WORKSPACE };

const bed = testBed();

beforeAll(async () => {
  mkdirSync(WORKSPACE, { recursive: true });
});

type Opened = { page: Page; commands: () => string[] };

async function openSettings(config: Record<string, unknown> = {}): Promise<Opened> {
  bed.host = await startHost({ config: { ...SHELL, ...config } });
  const sent: string[] = [];
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    p.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (path.startsWith('/ipc/')) sent.push(decodeURIComponent(path.slice('/ipc/'.length)));
    });
  });
  await page.locator('.app-shell').waitFor();
  await page.locator('button[title="Settings"]').click();
  return { page, commands: () => [...sent] };
}

const settings = (page: Page) => page.locator('.tab-page[data-page="settings"]');
const cardOf = (page: Page, name: string) => settings(page).locator(`.set-card[data-card="${name}"]`);
const navLabels = (page: Page) => page.locator('[data-tour="nav"] .nav-item').allTextContents();
const stored = () => bed.host!.invoke<Record<string, unknown>>('get_config');

describe('the page', () => {
  test('the header, the four cards in order and the version; no developer card', async () => {
    const { page } = await openSettings();
    expect(await settings(page).locator('.panel-eyebrow').textContent()).toBe('Settings');
    expect(await settings(page).locator('.panel-eyebrow svg').count()).toBe(1);
    expect(await settings(page).locator('.panel-title').textContent()).toBe('Preferences');
    expect(await settings(page).locator('.panel-subtitle').textContent()).toBe('Your files stay on this device.');
    expect(await settings(page).locator('.set-card-head').allTextContents()).toEqual(['Your folder', 'Terminal', 'Tutorial', 'About']);
    expect(await cardOf(page, 'folder').locator('.set-path').textContent()).toBe(WORKSPACE);
    expect(await cardOf(page, 'terminal').locator('.set-toggle').textContent()).toBe('Show the Terminal tab');
    expect(await cardOf(page, 'terminal').locator('.set-hint').textContent()).toBe(
      "A real command line scoped to your folder. Turn it off if you'll never use it.",
    );
    await expect.poll(() => cardOf(page, 'about').locator('.set-row b').textContent(), POLL).toBe(`Quorvella ${appVersion}`);
    expect(await cardOf(page, 'about').locator('.set-row > span').textContent()).toBe('Version');
    expect(await settings(page).locator('.set-note').count()).toBe(0);
    expect(await settings(page).locator('[data-card="developer"]').count()).toBe(0);
    // Each card is at least 280 px wide.
    const widths = await settings(page).locator('.set-card').evaluateAll((cards) => cards.map((c) => c.getBoundingClientRect().width));
    expect(Math.min(...widths)).toBeGreaterThanOrEqual(280);
  });

  test('no workspace reads "—"', async () => {
    const { page } = await openSettings({ workspaceDir: null });
    expect(await cardOf(page, 'folder').locator('.set-path').textContent()).toBe('—');
  });

  test('the version and the development flag are asked once, however often the page is opened', async () => {
    const { page, commands } = await openSettings();
    await expect.poll(() => cardOf(page, 'about').locator('.set-row b').textContent(), POLL).toBe(`Quorvella ${appVersion}`);
    const versionsAtStart = commands().filter((name) => name === 'plugin:app|version').length;
    for (let i = 0; i < 3; i++) {
      await page.locator('button[title="Settings"]').click();
      await page.locator('button[title="Settings"]').click();
    }
    await page.waitForTimeout(500);
    // One query from this page and one from the release notes, both at the shell's first showing.
    expect(versionsAtStart).toBe(2);
    expect(commands().filter((name) => name === 'plugin:app|version')).toHaveLength(2);
    expect(commands().filter((name) => name === 'is_dev')).toHaveLength(1);
  });
});

describe('changing the folder', () => {
  test('a cancelled pick sends nothing and leaves the page as it was', async () => {
    const { page, commands } = await openSettings();
    await cardOf(page, 'folder').getByRole('button', { name: 'Change folder…' }).click();
    await expect.poll(async () => (await bed.host!.record()).filter((entry) => entry.action === 'pick'), POLL).toEqual([
      { action: 'pick', target: expect.objectContaining({ directory: true, multiple: false, title: 'Choose your Quorvella folder' }) },
    ]);
    await page.waitForTimeout(300);
    expect(commands()).not.toContain('set_workspace');
    expect(await settings(page).locator('.set-note').count()).toBe(0);
    expect(await cardOf(page, 'folder').locator('.set-path').textContent()).toBe(WORKSPACE);
  });

  test('a new folder is made and seeded, and shows in the card, the sidebar and the note', async () => {
    const { page } = await openSettings();
    const chosen = join(bed.host!.home, 'New Place', 'Term 2');
    await bed.host!.queuePicks([chosen]);
    await cardOf(page, 'folder').getByRole('button', { name: 'Change folder…' }).click();
    await expect.poll(() => settings(page).locator('.set-note').textContent(), POLL).toBe(
      'Folder changed. The Documents tab and terminal now point here.',
    );
    expect(await cardOf(page, 'folder').locator('.set-path').textContent()).toBe(chosen);
    expect(await page.locator('.ws-path').textContent()).toBe(chosen);
    expect(await cardOf(page, 'folder').getByRole('button', { name: 'Change folder…' }).isEnabled()).toBe(true);
    expect((await stored()).workspaceDir).toBe(chosen);
    expect(readFileSync(join(chosen, '.quorvella/calendar.json'), 'utf8')).toBe('[]\n');
    expect(existsSync(join(chosen, 'CLAUDE.md'))).toBe(true);
    expect(existsSync(join(chosen, '.quorvella/README.md'))).toBe(true);
  });

  test('a folder that cannot be made shows the system text as the note and keeps the old folder', async () => {
    const { page } = await openSettings();
    writeFileSync(join(bed.host!.home, 'blocker'), 'x');
    await bed.host!.queuePicks([join(bed.host!.home, 'blocker', 'inside')]);
    await cardOf(page, 'folder').getByRole('button', { name: 'Change folder…' }).click();
    await expect.poll(() => settings(page).locator('.set-note').textContent(), POLL).toMatch(/^[A-Z][a-z ]+ \(os error \d+\)$/);
    expect(await cardOf(page, 'folder').locator('.set-path').textContent()).toBe(WORKSPACE);
    expect((await stored()).workspaceDir).toBe(WORKSPACE);
  });
});

describe('the terminal switch', () => {
  test.each([
    [null, ['Dashboard', 'Calendar', 'To-Do', 'Documents', 'Study']],
    ['free', ['Dashboard', 'Calendar', 'To-Do', 'Documents', 'Study', 'Terminal']],
  ])('with aiChoice %s, unticking stores false and lists %j; ticking brings the tab back', async (aiChoice, listedOff) => {
    const { page } = await openSettings({ aiChoice });
    const box = cardOf(page, 'terminal').getByRole('checkbox', { name: 'Show the Terminal tab' });
    expect(await box.isChecked()).toBe(true);
    expect(await navLabels(page)).toContain('Terminal');

    // The box follows the record, so it turns once the patch is answered.
    await box.click();
    await expect.poll(() => box.isChecked(), POLL).toBe(false);
    expect(await navLabels(page)).toEqual(listedOff);
    expect((await stored()).terminalEnabled).toBe(false);

    await box.click();
    await expect.poll(() => box.isChecked(), POLL).toBe(true);
    expect(await navLabels(page)).toContain('Terminal');
    expect((await stored()).terminalEnabled).toBe(true);
  });
});

describe('the free-AI panel with the terminal off', () => {
  test('a student who chose Claude and opened the free AI keeps the Terminal entry and the panel', async () => {
    const { page } = await openSettings({ aiChoice: 'claude', terminalNoticeSeen: true });
    const nav = (label: string) => page.locator('[data-tour="nav"] .nav-item', { hasText: label });
    const shownTitle = () => page.locator('.tab-page.active .terminal-mode:not([hidden]) .agents-title').textContent();
    await nav('Terminal').click();
    await page.getByText('Switch to free AI').click();
    await page.getByText('Got it, switch').click();
    expect(await shownTitle()).toBe('Free AI');

    await page.locator('button[title="Settings"]').click();
    const box = cardOf(page, 'terminal').getByRole('checkbox', { name: 'Show the Terminal tab' });
    await box.click();
    await expect.poll(() => box.isChecked(), POLL).toBe(false);
    expect(await navLabels(page)).toContain('Terminal');
    await nav('Dashboard').click();
    await nav('Terminal').click();
    expect(await shownTitle()).toBe('Free AI');
  });
});

describe('the tutorial card', () => {
  test('"Replay the tour" closes the page and starts the tour on the Dashboard', async () => {
    const { page } = await openSettings();
    await cardOf(page, 'tutorial').getByRole('button', { name: 'Replay the tour' }).click();
    await page.locator('.driver-popover.quorvella-tour').waitFor(POLL);
    expect(await page.locator('.tab-page.active').getAttribute('data-page')).toBe('dashboard');
    expect(await page.locator('.driver-popover-title').textContent()).toBe('This is Quorvella');
  });
});
