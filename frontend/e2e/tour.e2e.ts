// The guided tour over the real shell and test host: its steps, the tabs it walks, its keys and its end.
import { mkdirSync } from 'node:fs';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';

const WORKSPACE = '/var/tmp/quorvella-tour-e2e/Classes';
const POLL = { timeout: 10_000 };
const SHELL = { setupComplete: true, tutorialComplete: false, lastSeenVersion: appVersion, workspaceDir: WORKSPACE };

const bed = testBed();

beforeAll(async () => {
  mkdirSync(WORKSPACE, { recursive: true });
});

// The tour starts by itself while tutorialComplete is false.
async function openTour(config: Record<string, unknown> = {}): Promise<Page> {
  bed.host = await startHost({ config: { ...SHELL, ...config } });
  const { page } = await openPage(bed.browser, bed.host);
  await page.locator('.driver-popover.quorvella-tour').waitFor(POLL);
  await expect.poll(() => title(page), POLL).toBe('This is Quorvella');
  return page;
}

const title = (page: Page) => page.locator('.driver-popover-title').textContent();
const progress = (page: Page) => page.locator('.driver-popover-progress-text').textContent();
const activeTab = (page: Page) => page.locator('.tab-page.active').getAttribute('data-page');
const stored = () => bed.host!.invoke<Record<string, unknown>>('get_config');

const TITLES = [
  'This is Quorvella',
  'Five sections',
  'Calendar',
  'To-Do',
  'Documents is a real folder',
  'Add files & folders',
  'One viewer for everything',
  'The Terminal',
  'Study Break',
  "That's the tour",
];

async function next(page: Page, times = 1) {
  for (let i = 0; i < times; i++) {
    const before = await progress(page);
    await page.locator('.driver-popover-next-btn').click();
    await expect.poll(() => progress(page), POLL).not.toBe(before);
  }
}

async function back(page: Page) {
  const before = await progress(page);
  await page.locator('.driver-popover-prev-btn').click();
  await expect.poll(() => progress(page), POLL).not.toBe(before);
}

// Whether the popover sits in the window's middle with nothing of the page highlighted.
async function centredWithoutHighlight(page: Page) {
  return page.evaluate(() => {
    const active = document.querySelector('.driver-active-element');
    const box = document.querySelector('.driver-popover')!.getBoundingClientRect();
    const offX = Math.abs(box.left + box.width / 2 - window.innerWidth / 2);
    const offY = Math.abs(box.top + box.height / 2 - window.innerHeight / 2);
    return { highlighted: active !== null && active.id !== 'driver-dummy-element', centred: offX < 30 && offY < 30 };
  });
}

describe('the steps', () => {
  test('ten steps with their titles and tabs; "4 of 10"; the buttons read Next, Back and Done', async () => {
    const page = await openTour();
    expect(await progress(page)).toBe('1 of 10');
    expect(await page.locator('.driver-popover-next-btn').textContent()).toBe('Next');
    const seen: Array<{ title: string | null; tab: string | null }> = [];
    for (let i = 0; i < 10; i++) {
      if (i > 0) await next(page);
      await page.waitForTimeout(100);
      seen.push({ title: await title(page), tab: await activeTab(page) });
      if (i === 3) expect(await progress(page)).toBe('4 of 10');
      if (i === 1) expect(await page.locator('.driver-popover-prev-btn').textContent()).toBe('Back');
    }
    expect(seen.map((s) => s.title)).toEqual(TITLES);
    expect(seen.map((s) => s.tab)).toEqual([
      'dashboard',
      'dashboard',
      'calendar',
      'todo',
      'documents',
      'documents',
      'documents',
      'agents',
      'agents',
      'agents',
    ]);
    expect(await page.locator('.driver-popover-next-btn').textContent()).toBe('Done');
    await page.locator('.driver-popover-next-btn').click();
    await expect.poll(() => page.locator('.driver-popover').count(), POLL).toBe(0);
    expect(await activeTab(page)).toBe('dashboard');
    await expect.poll(async () => (await stored()).tutorialComplete, POLL).toBe(true);
  });

  test('a description is the illustration and the constant text; the texts stand as written', async () => {
    const page = await openTour();
    const description = () => page.locator('.driver-popover-description').innerHTML();
    expect(await description()).toBe(
      '<div class="tour-illus tour-illus-spark"><span></span><span></span><span></span></div><p>Everything for your classes on one page. It all lives in a folder on your computer — nothing is uploaded anywhere.</p>',
    );
    await next(page, 4);
    expect(await page.locator('.driver-popover-description p').textContent()).toBe(
      "Every tile here is an actual file or folder in the folder you chose. Open Explorer to that folder and you'll see the same things.",
    );
    await next(page, 2);
    expect(await page.locator('.driver-popover-description .tour-illus').getAttribute('class')).toBe('tour-illus tour-illus-eye');
    await next(page);
    expect(await page.locator('.driver-popover-description p').innerHTML()).toBe(
      'A real command line that always starts in your folder. Optional — but if you use Claude Code, type <code>claude</code> here and it can read and edit these files for you.',
    );
    await next(page, 2);
    expect(await page.locator('.driver-popover-description p').textContent()).toBe(
      'Replay it any time from this button. Settings (the gear) is where you change your folder or turn the terminal off. Everything stays on this device.',
    );
  });

  test('the arrow keys move between steps', async () => {
    const page = await openTour();
    // The keys go to the page the user has been looking at, once each step has settled.
    await page.locator('.driver-popover-title').click();
    const press = async (key: string, expected: string) => {
      await page.waitForTimeout(700);
      await page.keyboard.press(key);
      await expect.poll(() => progress(page), POLL).toBe(expected);
    };
    await press('ArrowRight', '2 of 10');
    await press('ArrowRight', '3 of 10');
    expect(await activeTab(page)).toBe('calendar');
    await press('ArrowLeft', '2 of 10');
  });
});

describe('keys while a step moves into place', () => {
  test('two → pressed 50 ms apart land two steps on; ← then counts from there', async () => {
    const page = await openTour();
    await page.locator('.driver-popover-title').click();
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(50);
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => progress(page), POLL).toBe('3 of 10');
    expect(await title(page)).toBe('Calendar');
    expect(await activeTab(page)).toBe('calendar');
    await page.keyboard.press('ArrowLeft');
    await page.waitForTimeout(50);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await expect.poll(() => progress(page), POLL).toBe('1 of 10');
    expect(await page.locator('.driver-popover').count()).toBe(1);
  });

  test('Escape as soon as the tour shows, its first step still moving into place → ends the tour for good', async () => {
    bed.host = await startHost({ config: SHELL });
    const { page } = await openPage(bed.browser, bed.host);
    await page.locator('.driver-popover.quorvella-tour').waitFor(POLL);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.driver-popover').count(), POLL).toBe(0);
    await expect.poll(async () => (await stored()).tutorialComplete, POLL).toBe(true);
  });

  test('Escape pressed right after → ends the tour', async () => {
    const page = await openTour();
    await page.locator('.driver-popover-title').click();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.driver-popover').count(), POLL).toBe(0);
    expect(await activeTab(page)).toBe('dashboard');
    await expect.poll(async () => (await stored()).tutorialComplete, POLL).toBe(true);
  });
});

describe('the dimming', () => {
  test("the overlay shows its colour at the colour's own strength", async () => {
    const page = await openTour();
    // The overlay is drawn after the popover: on a slow machine it is not there yet when the popover shows.
    await page.locator('.driver-overlay path').waitFor({ state: 'attached', ...POLL });
    const overlay = await page.evaluate(() => {
      const path = getComputedStyle(document.querySelector('.driver-overlay path')!);
      return { fill: path.fill, opacity: path.opacity };
    });
    expect(overlay).toEqual({ fill: 'rgba(20, 18, 16, 0.72)', opacity: '1' });
  });
});

describe('going back', () => {
  test('6 → 5 shows the Documents tab again; 3 → 2 leaves the Calendar shown', async () => {
    const page = await openTour();
    await next(page, 5);
    expect(await progress(page)).toBe('6 of 10');
    await back(page);
    expect(await title(page)).toBe('Documents is a real folder');
    expect(await activeTab(page)).toBe('documents');
    await back(page);
    await back(page);
    expect(await progress(page)).toBe('3 of 10');
    expect(await activeTab(page)).toBe('calendar');
    await back(page);
    expect(await title(page)).toBe('Five sections');
    expect(await activeTab(page)).toBe('calendar');
  });

  test('8 → 7 with the Terminal page shown: the boxless grid is treated as missing, the popover centred', async () => {
    const page = await openTour();
    await next(page, 6);
    expect(await centredWithoutHighlight(page)).toMatchObject({ highlighted: true });
    await next(page);
    expect(await activeTab(page)).toBe('agents');
    await back(page);
    expect(await title(page)).toBe('One viewer for everything');
    await page.waitForTimeout(500);
    expect(await centredWithoutHighlight(page)).toEqual({ highlighted: false, centred: true });
    expect(await activeTab(page)).toBe('agents');
  });
});

describe('the end', () => {
  test('Escape on step 3 switches to the Dashboard, records the end, and no tour comes after a reload', async () => {
    const page = await openTour();
    await next(page, 2);
    expect(await activeTab(page)).toBe('calendar');
    await page.locator('.driver-popover-title').click();
    await page.waitForTimeout(700);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.driver-popover').count(), POLL).toBe(0);
    expect(await activeTab(page)).toBe('dashboard');
    await expect.poll(async () => (await stored()).tutorialComplete, POLL).toBe(true);

    await page.reload();
    await page.locator('.app-shell').waitFor();
    await page.waitForTimeout(1000);
    expect(await page.locator('.driver-popover').count()).toBe(0);
  });

  test('with the Terminal tab hidden, step 8 is centred and the tour goes on to step 10', async () => {
    const page = await openTour({ terminalEnabled: false, aiChoice: null });
    await next(page, 7);
    expect(await title(page)).toBe('The Terminal');
    await page.waitForTimeout(500);
    expect(await centredWithoutHighlight(page)).toEqual({ highlighted: false, centred: true });
    await next(page, 2);
    expect(await progress(page)).toBe('10 of 10');
    expect(await title(page)).toBe("That's the tour");
  });

  test('the help button starts it again after it was seen', async () => {
    bed.host = await startHost({ config: { ...SHELL, tutorialComplete: true } });
    const { page } = await openPage(bed.browser, bed.host);
    await page.locator('.app-shell').waitFor();
    await page.waitForTimeout(600);
    expect(await page.locator('.driver-popover').count()).toBe(0);
    await page.locator('[data-tour="help"]').click();
    await page.locator('.driver-popover.quorvella-tour').waitFor(POLL);
    expect(await progress(page)).toBe('1 of 10');
  });
});
