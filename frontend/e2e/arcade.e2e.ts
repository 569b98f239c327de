// Skins and the study-break arcade against the real test host: the chooser, the page's properties, the
// settings file, the games in the sidebar and their high scores in local storage.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { findSkin } from '../index/shared/skins/skins';
import { appVersion, openPage, startHost, testBed } from './harness';

const WORKSPACE = '/var/tmp/quorvella-arcade-e2e/Classes';
const SHELL = { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: WORKSPACE };
// The machine may be busy: a game without input may take a while to end.
const POLL = { timeout: 30_000 };
const NAMES = Object.keys(findSkin('sunburst').vars);

const bed = testBed();


async function open(config: Record<string, unknown>, scores: Record<string, string> = {}): Promise<Page> {
  bed.host = await startHost({ config: { ...SHELL, ...config } });
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    // Once per test: the stored scores are there before the page's first load only.
    await p.addInitScript((entries) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, scores);
  });
  await page.locator('.arcade-canvas').waitFor();
  return page;
}

const settingsFile = () => JSON.parse(readFileSync(join(bed.host!.configDir, 'config.json'), 'utf8'));
const inlineVars = (page: Page) =>
  page.evaluate((names) => names.map((name) => document.documentElement.style.getPropertyValue(name)), NAMES);
const storedScore = (page: Page, id: string) => page.evaluate((key) => localStorage.getItem(key), `quorvella:arcade:${id}`);
const card = (page: Page, attribute: string, id: string) => page.locator(`.chooser-card[${attribute}="${id}"]`);

describe('the chooser', () => {
  test('a skin re-themes the page inline, is saved, survives a reload, and Press removes all 25 properties', async () => {
    const page = await open({});
    expect(await inlineVars(page)).toEqual(NAMES.map(() => ''));
    await page.locator('.arcade-stage').click();
    await page.locator('.arcade-choose-btn').click();
    await card(page, 'data-skin', 'sunburst').getByRole('button', { name: 'Use' }).click();
    await expect.poll(() => inlineVars(page), POLL).toEqual(Object.values(findSkin('sunburst').vars));
    expect(settingsFile().arcadeSkin).toBe('sunburst');
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(253, 241, 227)');
    // The box's game went back to its idle screen with the new colours.
    expect(await page.locator('.arcade-overlay .arcade-title').textContent()).toBe('The Climb');
    expect(await card(page, 'data-skin', 'sunburst').getAttribute('class')).toBe('chooser-card on');
    expect(await card(page, 'data-skin', 'sunburst').getByRole('button').textContent()).toBe('In use');
    expect(await page.locator('.chooser-card.on').count()).toBe(2);

    await page.reload();
    await page.locator('.arcade-canvas').waitFor();
    await expect.poll(() => inlineVars(page), POLL).toEqual(Object.values(findSkin('sunburst').vars));

    await page.locator('.arcade-choose-btn').click();
    await card(page, 'data-skin', 'press').getByRole('button', { name: 'Use' }).click();
    await expect.poll(() => inlineVars(page), POLL).toEqual(NAMES.map(() => ''));
    expect(settingsFile().arcadeSkin).toBe('press');
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--accent-strong'))).toBe('#000000');
  });

  test('"Play" on Serpent makes it the current game in the chooser and the sidebar', async () => {
    const page = await open({ arcadeGame: 'nonesuch' });
    await page.locator('.arcade-choose-btn').click();
    expect(await page.locator('.chooser-card.on[data-game]').count()).toBe(0);
    expect(await page.locator('.arcade-box-bar > span').textContent()).toBe('The Climb');
    await card(page, 'data-game', 'serpent').getByRole('button', { name: 'Play' }).click();
    await expect.poll(() => page.locator('.arcade-box-bar > span').textContent(), POLL).toBe('Serpent');
    expect(settingsFile().arcadeGame).toBe('serpent');
    expect(await card(page, 'data-game', 'serpent').getByRole('button').textContent()).toBe('Playing');
    expect(await page.locator('.chooser-card.on[data-game]').getAttribute('data-game')).toBe('serpent');
    expect(await page.locator('.arcade-canvas').getAttribute('aria-label')).toBe('Serpent. Click to play.');
  });
});

describe('games and high scores', () => {
  test('Serpent without input ends in "Game Over" below a stored 42, which stays as it was', async () => {
    const page = await open({ arcadeGame: 'serpent' }, { 'quorvella:arcade:serpent': '42' });
    expect(await page.locator('.arcade-hud .right .arcade-stat-num').textContent()).toBe('0042');
    await page.locator('.arcade-stage').click();
    await page.getByText('Game Over').waitFor(POLL);
    expect(await page.locator('.arcade-overlay.over .arcade-sub').textContent()).toBe('Best 0042');
    expect(await storedScore(page, 'serpent')).toBe('42');
  });

  test('a Dodge record is stored and shown after a reload', async () => {
    const page = await open({ arcadeGame: 'dodge' });
    expect(await page.locator('.arcade-hud .right .arcade-stat-num').textContent()).toBe('0000');
    await page.locator('.arcade-stage').click();
    await page.getByText('Game Over').waitFor(POLL);
    const final = (await page.locator('.arcade-final').textContent())!;
    expect(Number(final)).toBeGreaterThan(0);
    expect(await page.locator('.arcade-overlay.over .arcade-sub').textContent()).toBe('New record');
    expect(await storedScore(page, 'dodge')).toBe(String(Number(final)));
    await page.reload();
    await page.locator('.arcade-canvas').waitFor();
    expect(await page.locator('.arcade-hud .right .arcade-stat-num').textContent()).toBe(final);
  });

  test('play pauses when the canvas loses the focus and resumes on a click', async () => {
    const page = await open({ arcadeGame: 'dodge' });
    // Every block falls at the left edge, away from the player: the game goes on while the test runs.
    await page.evaluate(() => (Math.random = () => 0));
    await page.locator('.arcade-stage').click();
    await expect.poll(() => page.locator('.arcade-hud .arcade-stat-num').first().textContent(), POLL).not.toBe('0000');
    await page.locator('.ws-path').click();
    await page.getByText('Paused').waitFor();
    expect(await page.locator('.arcade-overlay.paused').textContent()).toBe('PausedClick to resume');
    const score = await page.locator('.arcade-hud .arcade-stat-num').first().textContent();
    await page.waitForTimeout(500);
    expect(await page.locator('.arcade-hud .arcade-stat-num').first().textContent()).toBe(score);
    await page.locator('.arcade-overlay.paused').click();
    expect(await page.locator('.arcade-overlay').count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('arcade-canvas');
  });

  test('a window at most 740 px high keeps only the bar of the box', async () => {
    const page = await open({});
    const shown = () =>
      Promise.all(['.arcade-box-bar', '.arcade-hud', '.arcade-stage', '.arcade-hint'].map((s) => page.locator(s).isVisible()));
    expect(await shown()).toEqual([true, true, true, true]);
    await page.setViewportSize({ width: 1400, height: 740 });
    expect(await shown()).toEqual([true, false, false, false]);
    await page.setViewportSize({ width: 1400, height: 741 });
    expect(await shown()).toEqual([true, true, true, true]);
  });

  test("keys typed into another view's field after play reach the field", async () => {
    const page = await open({ arcadeGame: 'flap' });
    await page.locator('.arcade-stage').click();
    await page.evaluate(() => {
      const field = document.createElement('input');
      field.id = 'other-view-field';
      document.querySelector('.tab-page.active')!.prepend(field);
    });
    await page.locator('#other-view-field').click();
    await page.keyboard.type('w a s d');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.type(' ');
    expect(await page.locator('#other-view-field').inputValue()).toBe('w a s  d');
    expect(await page.getByText('Paused').count()).toBe(1);
  });
});
