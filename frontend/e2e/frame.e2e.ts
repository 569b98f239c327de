// The page frame against the real test host: splash, first-run gate, masthead, sidebar, pages and the tour rule.
import { describe, expect, test } from 'vitest';
import type { Page, Request } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';

const WORKSPACE = '/var/tmp/quorvella-frame-e2e/My Classes';
// The machine may be busy: give answers that follow timers room to arrive.
const POLL = { timeout: 10_000 };
const SHELL = { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: WORKSPACE };

const bed = testBed();


type Opened = { page: Page; commands: () => { name: string; args: unknown }[] };

// Starts a host with the given settings file and opens the page, recording every command the page sends.
async function open(config: Record<string, unknown>, prepare?: (page: Page) => Promise<unknown>): Promise<Opened> {
  bed.host = await startHost({ config });
  const sent: Request[] = [];
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    p.on('request', (request) => {
      if (new URL(request.url()).pathname.startsWith('/ipc/')) sent.push(request);
    });
    await prepare?.(p);
  });
  const commands = () =>
    sent.map((request) => ({
      name: decodeURIComponent(new URL(request.url()).pathname.slice('/ipc/'.length)),
      args: JSON.parse(request.postData() || 'null'),
    }));
  return { page, commands };
}

const texts = (page: Page, selector: string) => page.locator(selector).allTextContents();
const activePage = (page: Page) => page.locator('.tab-page.active').getAttribute('data-page');

describe('before the settings arrive', () => {
  test('only the splash shows and only get_config is sent; a failed answer leaves the splash', async () => {
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    const { page, commands } = await open(SHELL, (p) =>
      p.route('**/ipc/get_config', async (route) => {
        await released;
        await route.fulfill({ headers: { 'X-Quorvella-Status': 'error' }, contentType: 'application/json', body: '"no"' });
      }),
    );
    await page.locator('.boot-splash').waitFor();
    await page.waitForTimeout(500);
    expect(await page.locator('#root').evaluate((root) => root.innerHTML)).toBe(
      '<div class="boot-splash"><span class="boot-splash-name">Quorvella</span></div>',
    );
    expect(commands()).toEqual([{ name: 'get_config', args: {} }]);

    release();
    await page.waitForTimeout(800);
    expect(await page.locator('#root > *').count()).toBe(1);
    await expect(page.locator('.boot-splash').textContent()).resolves.toBe('Quorvella');
    expect(commands().map((c) => c.name)).toEqual(['get_config']);
  });
});

describe('the start page', () => {
  test('links no outside font service and renders in the faces packed with the page', async () => {
    const { page } = await open(SHELL);
    await page.locator('.app-shell').waitFor();
    expect(await page.locator('link[rel="stylesheet"][href^="http"]').count()).toBe(0);
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toMatch(/^Archivo, /);
  });
});

describe('the background art', () => {
  test('its globe and stars move while the window has the focus and hold still while it is in the background or its window program says it is not active', async () => {
    const { page } = await open(SHELL);
    await page.locator('.bg-globe').first().waitFor();
    const drawn = () =>
      page.evaluate(() =>
        JSON.stringify([...document.querySelectorAll('.bg-globe, .bg-star')].map((art) => [getComputedStyle(art).transform, getComputedStyle(art).opacity])),
      );
    const moves = async () => {
      const first = await drawn();
      await expect.poll(drawn, { timeout: 10_000 }).not.toBe(first);
    };
    const holdsStill = async () => {
      const first = await drawn();
      await page.waitForTimeout(1000);
      expect(await drawn()).toBe(first);
      expect(await page.evaluate(() => document.documentElement.classList.contains('window-still'))).toBe(true);
    };
    const signal = (script: string) => page.evaluate(script);
    await signal("window.dispatchEvent(new Event('focus'))");
    await moves();
    await signal("window.dispatchEvent(new Event('blur'))");
    await holdsStill();
    await signal("window.dispatchEvent(new Event('focus'))");
    await moves();
    // The window program's word counts over the page's own focus.
    await signal("window.__QUORVELLA__ = { ...window.__QUORVELLA__, windowActive: false }; window.dispatchEvent(new Event('quorvella-window-active'))");
    await holdsStill();
    await signal("window.__QUORVELLA__.windowActive = true; window.dispatchEvent(new Event('quorvella-window-active'))");
    await moves();
  });

  test('is clipped away beneath the page panel, inside its border, the globe drawn in the bands around it, and the hole follows the panel when the window is resized', async () => {
    const { page } = await open(SHELL);
    await page.locator('.tab-content').waitFor();
    // The clip's corners in pixels beside the panel's inner box rounded inwards (its border is 1 pixel).
    const measured = () =>
      page.evaluate(() => {
        const panel = document.querySelector('.tab-content')!.getBoundingClientRect();
        const art = document.querySelector('.bg-art')!;
        const clip = getComputedStyle(art).clipPath;
        const box = (element: Element) => {
          const { left, top, right, bottom } = element.getBoundingClientRect();
          return [left, top, right, bottom].map(Math.round);
        };
        return {
          hole: [...clip.matchAll(/(-?[\d.]+)px/g)].map((match) => Number(match[1])).filter((n) => n > 0),
          panel: [Math.ceil(panel.left + 1), Math.ceil(panel.top + 1), Math.floor(panel.right - 1), Math.floor(panel.bottom - 1)],
          size: [art.clientWidth, art.clientHeight],
          bands: [...document.querySelectorAll('.bg-globe-band')].map(box),
          // Every copy of the globe lies where the others do.
          globes: new Set([...document.querySelectorAll('.bg-globe')].map((globe) => box(globe).join())).size,
        };
      });
    const holeMatchesPanel = async () => {
      await expect
        .poll(async () => {
          const { hole, panel, size, bands, globes } = await measured();
          const [left, top, right, bottom] = panel;
          const [width, height] = size;
          const around = [[0, 0, width, top], [0, bottom, width, height], [0, top, left, bottom], [right, top, width, bottom]];
          return (
            JSON.stringify(hole) === JSON.stringify([top, left, top, left, bottom, right, bottom, right, top, top]) &&
            JSON.stringify(bands) === JSON.stringify(around) &&
            globes === 1
          );
        }, POLL)
        .toBe(true);
    };
    await holeMatchesPanel();
    const before = (await measured()).panel;
    await page.setViewportSize({ width: 1100, height: 760 });
    await holeMatchesPanel();
    expect((await measured()).panel).not.toEqual(before);
  });
});

describe('the first-run gate', () => {
  test('the wizard fills the page until setup is complete, then the shell mounts every page', async () => {
    const { page } = await open({ setupComplete: false, tutorialComplete: true });
    await page.locator('.wiz-card').waitFor();
    expect(await page.locator('.app-shell').count()).toBe(0);

    await bed.host!.invoke('patch_config', { patch: { setupComplete: true } });
    await page.reload();
    await page.locator('.app-shell').waitFor();
    expect(await page.locator('.wiz-screen').count()).toBe(0);
    expect(await page.locator('.tab-content > .tab-page').evaluateAll((pages) => pages.map((p) => p.getAttribute('data-page')))).toEqual([
      'settings',
      'chooser',
      'dashboard',
      'calendar',
      'todo',
      'documents',
      'study',
      'agents',
    ]);
    expect(await texts(page, '.tab-page [data-placeholder]')).toEqual([]);
  });
});

describe('the masthead', () => {
  test.each([
    [new Date(2026, 4, 31, 23, 0), 'Spring 2026'],
    [new Date(2027, 7, 15, 12, 0), 'Summer 2027'],
    [new Date(2026, 8, 1, 0, 30), 'Fall 2026'],
  ])('on %s the kicker reads %s', async (now, season) => {
    const { page } = await open(SHELL, (p) => p.clock.setFixedTime(now));
    await page.locator('.app-shell').waitFor();
    expect(await texts(page, '.masthead-kicker > span')).toEqual(['Quorvella', '', season, '', 'Dashboard']);
    expect(await page.locator('.masthead-kicker .hot').textContent()).toBe(season);
    expect(await page.locator('.masthead-strap').textContent()).toBe(
      'Everything due, on one page — and it never leaves your computer.',
    );
    expect(await texts(page, '.titlebar-mark > span')).toEqual(['Quor', '✦', 'vella']);
    expect(await page.locator('[data-tour="help"]').getAttribute('title')).toBe('Replay the tour');
  });

  test('the page name follows the tab and the extra pages', async () => {
    const { page } = await open(SHELL);
    const pageName = () => page.locator('.masthead-kicker > span').last().textContent();
    await page.getByRole('button', { name: 'To-Do', exact: true }).click();
    expect(await pageName()).toBe('To-Do');
    await page.locator('button[title="Settings"]').click();
    expect(await pageName()).toBe('Settings');
    await page.locator('.arcade-choose-btn').click();
    expect(await pageName()).toBe('Arcade');
    await page.locator('.arcade-choose-btn').click();
    expect(await pageName()).toBe('To-Do');
  });
});

describe('the sidebar', () => {
  test.each([
    [{ terminalEnabled: true, aiChoice: null }, true],
    [{ terminalEnabled: true, aiChoice: 'claude' }, true],
    [{ terminalEnabled: false, aiChoice: 'free' }, true],
    [{ terminalEnabled: false, aiChoice: null }, false],
    [{ terminalEnabled: false, aiChoice: 'claude' }, false],
  ])('with %j the Terminal entry listed is %s; its page stays mounted', async (settings, listed) => {
    const { page } = await open({ ...SHELL, ...settings });
    await page.locator('.app-shell').waitFor();
    const labels = ['Dashboard', 'Calendar', 'To-Do', 'Documents', 'Study', ...(listed ? ['Terminal'] : [])];
    const anchors = ['tab-dashboard', 'tab-calendar', 'tab-todo', 'tab-documents', 'tab-study', ...(listed ? ['tab-terminal'] : [])];
    expect(await texts(page, '[data-tour="nav"] .nav-item')).toEqual(labels);
    expect(await page.locator('[data-tour="nav"] .nav-item').evaluateAll((items) => items.map((i) => i.getAttribute('data-tour')))).toEqual(anchors);
    expect(await page.locator('.tab-page[data-page="agents"] .agents-panel').count()).toBeGreaterThan(0);
  });

  test('the boxes: Contents, Workspace with its folder, Study Break', async () => {
    const { page } = await open(SHELL);
    await page.locator('.app-shell').waitFor();
    expect(await texts(page, '.sidebar .side-box-header')).toEqual(['Contents', 'Workspace', 'Study Break']);
    expect(await page.locator('.ws-path').textContent()).toBe(WORKSPACE);
    expect(await page.locator('.side-box[data-tour="arcade"] .arcade-box-body .arcade-canvas').count()).toBe(1);
  });
});

describe('pages and extra pages', () => {
  test('one page shows at a time; the buttons open, close and swap the extra pages', async () => {
    const { page } = await open(SHELL);
    await page.locator('.app-shell').waitFor();
    const settingsButton = page.locator('button[title="Settings"]');
    const chooserButton = page.locator('.arcade-choose-btn');
    const activeNav = () => texts(page, '.nav-item.active');
    const state = async () => ({
      page: await activePage(page),
      visible: await page.locator('.tab-page.active').count(),
      nav: await activeNav(),
      settingsOn: (await settingsButton.getAttribute('class'))!.split(' ').includes('on'),
    });

    expect(await state()).toEqual({ page: 'dashboard', visible: 1, nav: ['Dashboard'], settingsOn: false });
    await page.getByRole('button', { name: 'Calendar', exact: true }).click();
    expect(await state()).toEqual({ page: 'calendar', visible: 1, nav: ['Calendar'], settingsOn: false });

    await settingsButton.click();
    expect(await state()).toEqual({ page: 'settings', visible: 1, nav: [], settingsOn: true });
    await settingsButton.click();
    expect(await state()).toEqual({ page: 'calendar', visible: 1, nav: ['Calendar'], settingsOn: false });

    await chooserButton.click();
    expect(await state()).toEqual({ page: 'chooser', visible: 1, nav: [], settingsOn: false });
    await settingsButton.click();
    expect(await state()).toEqual({ page: 'settings', visible: 1, nav: [], settingsOn: true });
    await chooserButton.click();
    expect(await state()).toEqual({ page: 'chooser', visible: 1, nav: [], settingsOn: false });

    await page.getByRole('button', { name: 'Change folder', exact: true }).click();
    expect(await state()).toEqual({ page: 'settings', visible: 1, nav: [], settingsOn: true });
    await chooserButton.click();
    expect(await state()).toEqual({ page: 'chooser', visible: 1, nav: [], settingsOn: false });

    await page.getByRole('button', { name: 'Documents', exact: true }).click();
    expect(await state()).toEqual({ page: 'documents', visible: 1, nav: ['Documents'], settingsOn: false });
  });
});

describe('the tour starter', () => {
  const tourEnds = (commands: Opened['commands']) =>
    commands().filter((c) => c.name === 'patch_config' && JSON.stringify(c.args) === '{"patch":{"tutorialComplete":true}}').length;

  test('starts by itself once after setup and records its end', async () => {
    const { page, commands } = await open({ ...SHELL, tutorialComplete: false });
    await page.locator('.app-shell').waitFor();
    await expect.poll(() => page.locator('.driver-popover-progress-text').textContent(), POLL).toBe('1 of 10');
    expect(tourEnds(commands)).toBe(0);
    await page.locator('.driver-popover-close-btn').click();
    await expect.poll(() => tourEnds(commands), POLL).toBe(1);
    await expect.poll(async () => (await bed.host!.invoke<{ tutorialComplete: boolean }>('get_config')).tutorialComplete, POLL).toBe(true);
    await page.waitForTimeout(600);
    expect(tourEnds(commands)).toBe(1);
    // The views' own data reads aside.
    await expect
      .poll(() => commands().map((c) => c.name).filter((name) => name.endsWith('_config')), POLL)
      .toEqual(['get_config', 'patch_config', 'get_config']);
  });

  test('a double click on help starts one tour, on the Dashboard with the extra pages closed', async () => {
    const { page, commands } = await open(SHELL);
    await page.locator('.app-shell').waitFor();
    await page.waitForTimeout(600);
    expect(tourEnds(commands)).toBe(0);

    await page.getByRole('button', { name: 'Study', exact: true }).click();
    await page.locator('button[title="Settings"]').click();
    await page.locator('[data-tour="help"]').dblclick();
    expect(await activePage(page)).toBe('dashboard');
    await expect.poll(() => page.locator('.driver-popover-progress-text').textContent(), POLL).toBe('1 of 10');
    await page.waitForTimeout(500);
    expect(await page.locator('.driver-popover').count()).toBe(1);
    await page.locator('.driver-popover-close-btn').click();
    await expect.poll(() => tourEnds(commands), POLL).toBe(1);
    await page.waitForTimeout(800);
    expect(tourEnds(commands)).toBe(1);
  });
});
