// The update banner against the real test host's updater and a local HTTPS update server.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { appVersion, openPage, startHost, testBed } from './harness';
import { makeSigningKey, recordPath, startUpdateServer, updaterArgs, type SigningKey, type UpdateServer } from './updateServer';

const POLL = { timeout: 20_000 };
const WORKSPACE = '/var/tmp/quorvella-update-e2e/Classes';
const SHELL = { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: WORKSPACE };
const OLD_PROGRAM = Buffer.from('#!/bin/sh\necho the program as installed\n');
const NEW_PROGRAM = Buffer.concat([OLD_PROGRAM, Buffer.alloc(64 * 1024, 7)]);

// The bed's folder holds the program an update replaces.
const bed = testBed();
let server: UpdateServer;
let strangerKey: SigningKey | undefined;
const stranger = () => (strangerKey ??= makeSigningKey());
let program = '';

beforeAll(async () => {
  mkdirSync(WORKSPACE, { recursive: true });
  server = await startUpdateServer();
});
afterAll(async () => {
  server?.stop();
  if (strangerKey) rmSync(strangerKey.dir, { recursive: true, force: true });
});

// `errors`: the page's console errors about updates.
type Opened = { page: Page; errors: string[] };

type HostArgs = (installFile: string) => string[];

// A host whose updater replaces a fresh copy of the old program (or `installFile`), and its page.
async function open(options: { installFile?: string; args?: HostArgs } = {}): Promise<Opened> {
  bed.root = mkdtempSync('/var/tmp/quorvella-e2e-program-');
  program = join(bed.root, 'quorvella');
  writeFileSync(program, OLD_PROGRAM, { mode: 0o755 });
  const installFile = options.installFile ?? program;
  bed.host = await startHost({ config: SHELL, args: options.args ? options.args(installFile) : updaterArgs(server, installFile) });
  const errors: string[] = [];
  const { page } = await openPage(bed.browser, bed.host, '/', async (p) => {
    p.on('console', (message) => {
      if (message.type() === 'error' && /update/i.test(message.text())) errors.push(message.text());
    });
  });
  await page.locator('.app-shell').waitFor(POLL);
  return { page, errors };
}

const banner = (page: Page) => page.locator('.update-banner');
const checks = () => server.requests().filter((path) => path === `/${recordPath}`).length;

// The texts the banner's action button shows from now on.
async function watchButtonTexts(page: Page) {
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { seenTexts: string[] }).seenTexts = seen;
    new MutationObserver(() => {
      const text = document.querySelector('.update-banner button')?.textContent;
      if (text && seen.at(-1) !== text) seen.push(text);
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
  return () => page.evaluate(() => (window as unknown as { seenTexts: string[] }).seenTexts);
}

describe('an offered update', () => {
  test('the offer, "installing…", the verified file over the program, then the recorded restart', async () => {
    server.publish({ version: '0.4.2', bytes: NEW_PROGRAM });
    const { page, errors } = await open();
    await banner(page).waitFor(POLL);
    expect(await banner(page).locator('b').textContent()).toBe('0.4.2');
    expect(await banner(page).textContent()).toBe('Quorvella 0.4.2 is availableUpdate & restart✕');
    // The banner sits between the masthead and the page.
    expect(await page.locator('.app-shell > .update-banner').count()).toBe(1);
    const seen = await watchButtonTexts(page);
    await page.getByRole('button', { name: 'Update & restart' }).click();
    await expect.poll(async () => (await bed.host!.record()).filter((r) => r.action === 'restart'), POLL).toEqual([
      { action: 'restart', target: null },
    ]);
    expect(await seen()).toContain('installing…');
    expect(await page.getByRole('button', { name: 'installing…' }).isDisabled()).toBe(true);
    expect(readFileSync(program).equals(NEW_PROGRAM)).toBe(true);
    expect(readdirSync(bed.root)).toEqual(['quorvella']);
    expect(errors).toEqual([]);
  });

  test('the version is shown as text', async () => {
    server.publish({ version: '0.5.0-<i>bold</i>', bytes: NEW_PROGRAM });
    const { page } = await open();
    await banner(page).waitFor(POLL);
    expect(await banner(page).locator('i').count()).toBe(0);
    expect(await banner(page).locator('b').textContent()).toBe('0.5.0-<i>bold</i>');
  });

  test('one check per launch; "✕" forgets the offer until the next launch', async () => {
    server.publish({ version: '0.4.2', bytes: NEW_PROGRAM });
    const before = checks();
    const { page } = await open();
    await banner(page).waitFor(POLL);
    for (const tab of ['calendar', 'todo', 'dashboard']) await page.locator(`[data-tour="tab-${tab}"]`).click();
    await page.getByRole('button', { name: 'Dismiss' }).click();
    await expect.poll(() => banner(page).count()).toBe(0);
    await page.waitForTimeout(500);
    expect(checks() - before).toBe(1);
    await page.reload();
    await banner(page).waitFor(POLL);
    expect(checks() - before).toBe(2);
  });
});

describe('a failed install: the error phase, the program file as it was', () => {
  const cases: Array<[string, () => void, string?]> = [
    ['a bad signature', () => server.publish({ version: '0.4.2', bytes: NEW_PROGRAM, served: Buffer.concat([NEW_PROGRAM, Buffer.from('!')]) })],
    ['another key\'s signature', () => server.publish({ version: '0.4.2', bytes: NEW_PROGRAM, signer: stranger() })],
    ['a broken download', () => server.publish({ version: '0.4.2', bytes: NEW_PROGRAM, cut: 1000 })],
    ['a program file in a missing folder', () => server.publish({ version: '0.4.2', bytes: NEW_PROGRAM }), 'missing'],
  ];
  test.each(cases)('%s', async (name, publish, where) => {
    publish();
    const missing = '/var/tmp/quorvella-e2e-no-such-folder/quorvella';
    const { page, errors } = await open(where ? { installFile: missing } : {});
    await banner(page).waitFor(POLL);
    const fetches = () => server.requests().filter((p) => p.startsWith('/files/')).length;
    const before = fetches();
    await page.getByRole('button', { name: 'Update & restart' }).click();
    await page.getByText(' — download failed', { exact: false }).waitFor(POLL);
    expect(await banner(page).locator('span').textContent()).toBe('Quorvella 0.4.2 is available — download failed');
    expect(errors.filter((e) => e.startsWith('update download/install failed:'))).toHaveLength(1);
    expect(readFileSync(program).equals(OLD_PROGRAM)).toBe(true);
    expect(readdirSync(bed.root)).toEqual(['quorvella']);
    expect(existsSync(missing)).toBe(false);

    await page.getByRole('button', { name: 'Download from the site instead' }).click();
    // "Try again" makes the same attempt again: a signature of another key is refused before any download.
    const downloads = fetches();
    expect(downloads - before).toBe(name === 'another key\'s signature' ? 0 : 1);
    await page.getByRole('button', { name: 'Try again' }).click();
    await expect.poll(() => errors.filter((e) => e.startsWith('update download/install failed:')).length, POLL).toBe(2);
    expect(fetches()).toBe(downloads + (downloads - before));
    const record = await bed.host!.record();
    const opened = record.filter((r) => r.action === 'open').map((r) => String(r.target));
    expect(opened).toHaveLength(1);
    expect(opened[0]).toMatch(/^https:\/\/[^/]+\/.*#download$/);
    expect(record.filter((r) => r.action === 'restart')).toEqual([]);
    expect(readFileSync(program).equals(OLD_PROGRAM)).toBe(true);
  });
});

describe('no offer: no banner, nothing reported', () => {
  const cases: Array<[string, () => void, HostArgs?]> = [
    ['no server', () => {}, (file) => updaterArgs({ ...server, base: 'https://127.0.0.1:1' }, file)],
    ['a 204', () => server.publishRaw('')],
    ['the running version', () => server.publish({ version: appVersion, bytes: NEW_PROGRAM })],
    ['an older version', () => server.publish({ version: '0.3.3', bytes: NEW_PROGRAM })],
    ['a record that is not JSON', () => server.publishRaw('{"version": "0.4.2",')],
    ['a record without a signature', () => server.publishRaw(JSON.stringify({ version: '0.4.2', url: `${server.base}/files/x` }))],
  ];
  test.each(cases)('%s', async (_, publish, args) => {
    publish();
    const before = checks();
    const { page, errors } = await open({ args });
    if (!args) await expect.poll(() => checks() - before, POLL).toBe(1);
    await page.waitForTimeout(1000);
    expect(await banner(page).count()).toBe(0);
    expect(errors).toEqual([]);
    expect(readFileSync(program).equals(OLD_PROGRAM)).toBe(true);
  });
});

describe('what the page can ask of the updater', () => {
  test('only an offered release installs, and the restart takes nothing from the page', async () => {
    server.publish({ version: '0.4.2', bytes: NEW_PROGRAM });
    await open();
    await expect(bed.host!.invoke('plugin:updater|download_and_install', { rid: 999 })).rejects.toThrow('no update with id 999');
    await bed.host!.invoke('plugin:process|restart', { path: '/bin/sh', args: ['-c', 'true'] });
    expect((await bed.host!.record()).filter((r) => r.action === 'restart')).toEqual([{ action: 'restart', target: null }]);
    expect(readFileSync(program).equals(OLD_PROGRAM)).toBe(true);
  });
});
