// The release notes against the real test host: once per version after setup, stored when closed.
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';

const POLL = { timeout: 10_000 };
const SHELL = { setupComplete: true, tutorialComplete: true, workspaceDir: null };

const bed = testBed();


type Opened = { page: Page; patches: () => unknown[] };

// `version` answers the shell's version query in place of the build's own, for a version without notes.
async function open(config: Record<string, unknown>, version?: string): Promise<Opened> {
  bed.host = await startHost({ config: { ...SHELL, ...config } });
  const patches: unknown[] = [];
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    p.on('request', (request) => {
      if (new URL(request.url()).pathname === '/ipc/patch_config') patches.push(JSON.parse(request.postData() ?? 'null'));
    });
    if (version)
      await p.route('**/ipc/plugin%3Aapp%7Cversion', (route) =>
        route.fulfill({ headers: { 'X-Quorvella-Status': 'ok' }, contentType: 'application/json', body: JSON.stringify(version) }),
      );
  });
  return { page, patches: () => [...patches] };
}

const stored = () => bed.host!.invoke<Record<string, unknown>>('get_config');
const modal = (page: Page) => page.locator('.modal-scrim .modal.whatsnew');

describe('the release notes', () => {
  test.each([
    ['"Got it"', (page: Page) => modal(page).getByRole('button', { name: 'Got it' }).click()],
    ['a click on the dimming layer', (page: Page) => page.locator('.modal-scrim').click({ position: { x: 5, y: 5 } })],
  ])('after 0.3.3 the notes of %s show once and store the version', async (_name, closeIt) => {
    const { page, patches } = await open({ lastSeenVersion: '0.3.3' });
    await page.locator('.app-shell').waitFor();
    await modal(page).waitFor(POLL);
    expect(await modal(page).locator('.whatsnew-badge').textContent()).toBe(`New in ${appVersion}`);
    expect(await modal(page).locator('h3').textContent()).toBeTruthy();
    expect(await modal(page).locator('.whatsnew-list li .whatsnew-title').allTextContents()).toEqual([
      'Chat with your classes — no Claude plan needed',
    ]);
    expect(await modal(page).locator('.whatsnew-list li .whatsnew-body').allTextContents()).toEqual([
      'Paste a free API key (Gemini, Groq and more) and ask questions about your class files right in the Terminal tab. Your key stays on your computer.',
    ]);
    expect(await modal(page).locator('.whatsnew-icon svg').count()).toBe(1);
    // A click inside the dialog does not close it.
    await modal(page).locator('h3').click();
    expect(await modal(page).count()).toBe(1);

    await closeIt(page);
    expect(await modal(page).count()).toBe(0);
    await expect.poll(async () => (await stored()).lastSeenVersion, POLL).toBe(appVersion);
    expect(patches()).toEqual([{ patch: { lastSeenVersion: appVersion } }]);

    await page.reload();
    await page.locator('.app-shell').waitFor();
    await page.waitForTimeout(800);
    expect(await modal(page).count()).toBe(0);
  });

  test('a version without notes is stored silently and nothing shows', async () => {
    const { page, patches } = await open({ lastSeenVersion: '0.3.3' }, '0.4.0');
    await page.locator('.app-shell').waitFor();
    await expect.poll(async () => (await stored()).lastSeenVersion, POLL).toBe('0.4.0');
    await page.waitForTimeout(500);
    expect(await modal(page).count()).toBe(0);
    expect(patches()).toEqual([{ patch: { lastSeenVersion: '0.4.0' } }]);
  });

  test('the version already seen shows nothing and stores nothing', async () => {
    const { page, patches } = await open({ lastSeenVersion: appVersion });
    await page.locator('.app-shell').waitFor();
    await page.waitForTimeout(800);
    expect(await modal(page).count()).toBe(0);
    expect(patches()).toEqual([]);
  });

  test('never during the first-run wizard', async () => {
    const { page, patches } = await open({ setupComplete: false, lastSeenVersion: '0.3.3' });
    await page.locator('.wiz-card').waitFor();
    await page.waitForTimeout(800);
    expect(await page.locator('.whatsnew').count()).toBe(0);
    expect(patches()).toEqual([]);
    expect((await stored()).lastSeenVersion).toBe('0.3.3');
  });
});
