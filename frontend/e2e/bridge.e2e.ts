import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { IPC_HEADERS } from '../index/shared/protocol';
import { appVersion, launchBrowser, openPage, startHost, type Host } from './harness';

let browser: Browser;
let host: Host;
let page: Page;

beforeAll(async () => {
  browser = await launchBrowser();
  // The first run done, so no wizard covers the links the opener's test puts on the page.
  host = await startHost({ config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion } });
  ({ page } = await openPage(browser, host));
  await page.waitForFunction(() => Boolean(window.__QUORVELLA__?.invoke));
});
afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

// Runs a command from inside the page through its bridge; answers {ok, value}.
const pageInvoke = (command: string, args: Record<string, unknown> = {}) =>
  page.evaluate(
    ([c, a]) =>
      window.__QUORVELLA__!.invoke!(c as string, a as Record<string, unknown>).then(
        (value) => ({ ok: true, value }),
        (value) => ({ ok: false, value }),
      ),
    [command, args] as const,
  );

describe('the page and its policy', () => {
  test('every path is the start page with the policy and the shell scripts hashed', async () => {
    for (const path of ['/', '/index.html', '/calendar']) {
      const response = await fetch(`${host.url}${path}`, { headers: { [IPC_HEADERS.key]: host.key } });
      expect(response.headers.get('content-type')).toBe('text/html');
      const policy = response.headers.get('content-security-policy') ?? '';
      expect(policy).toMatch(/script-src 'self'( 'sha256-[A-Za-z0-9+/=]+'){2};/);
      expect(policy.split('; ').map((d) => d.split(' ')[0])).toEqual([
        'default-src', 'img-src', 'media-src', 'font-src', 'style-src', 'script-src', 'connect-src', 'frame-src',
      ]);
    }
    const css = await fetch(`${host.url}/assets/none.css`, { headers: { [IPC_HEADERS.key]: host.key } });
    expect(css.headers.get('content-type')).toBe('text/css');
  });

  test('nothing is asked of another host at start; the masthead is drawn in the packed faces', async () => {
    const requested: string[] = [];
    const { context, page: fresh } = await openPage(browser, host, '/', async (p) => {
      p.on('request', (request) => requested.push(request.url()));
    });
    await fresh.locator('.titlebar-mark .word-a').waitFor();
    await fresh.evaluate(() => document.fonts.ready);
    // The faces the engine drew the texts with, not the ones the style sheet asks for: the word mark in
    // Bagel Fat One, the strap under it in Bodoni Moda.
    const cdp = await context.newCDPSession(fresh);
    await cdp.send('DOM.enable');
    await cdp.send('CSS.enable');
    const { root } = await cdp.send('DOM.getDocument');
    const drawnIn = async (selector: string) => {
      const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
      const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
      return fonts.map(({ familyName, isCustomFont }) => ({ familyName, isCustomFont }));
    };
    expect(await drawnIn('.titlebar-mark .word-a')).toEqual([{ familyName: 'Bagel Fat One', isCustomFont: true }]);
    expect(await drawnIn('.masthead-strap')).toEqual([{ familyName: 'Bodoni Moda', isCustomFont: true }]);
    const own = new URL(host.url).host;
    // Inline data and blobs go to no host; everything else must go to the page's own.
    const elsewhere = requested.filter((url) => !/^(data|blob):/.test(url) && new URL(url).host !== own);
    expect(elsewhere).toEqual([]);
    for (const face of ['bagel-fat-one-latin-400-normal', 'bodoni-moda-latin-opsz-italic'])
      expect(requested.some((url) => new RegExp(`/assets/${face}-[\\w-]+\\.woff2$`).test(url))).toBe(true);
    await context.close();
  });

  test('the page, which holds the key, is handed only to a load that carries it', async () => {
    for (const path of ['/', '/index.html', '/calendar']) {
      expect((await fetch(`${host.url}${path}`)).status).toBe(403);
      const wrong = await fetch(`${host.url}${path}`, { headers: { Cookie: 'quorvella-key=nope' } });
      expect(wrong.status).toBe(403);
    }
    const first = await fetch(`${host.url}/calendar?key=${encodeURIComponent(host.key)}&tab=2`, { redirect: 'manual' });
    expect(first.status).toBe(303);
    expect(first.headers.get('location')).toBe('/calendar?tab=2');
    expect(first.headers.get('set-cookie')).toMatch(/HttpOnly/);
    // What the page is made of holds no secret.
    const script = await page.evaluate(() => document.querySelector<HTMLScriptElement>('script[src]')!.src);
    expect((await fetch(script)).status).toBe(200);
    // The page itself reloads with its cookie, which its scripts cannot read.
    await page.reload();
    await page.waitForFunction(() => Boolean(window.__QUORVELLA__?.invoke));
    expect(await page.evaluate(() => document.cookie)).toBe('');
  });

  test('the injected scripts run under the policy', async () => {
    const violations: string[] = [];
    page.on('console', (m) => m.text().includes('Content Security Policy') && violations.push(m.text()));
    await page.reload();
    await page.waitForFunction(() => Boolean(window.__QUORVELLA__?.invoke));
    expect(await page.evaluate(() => window.__QUORVELLA__!.key)).toBe(host.key);
    expect(violations).toEqual([]);
  });
});

describe('commands', () => {
  test('answers, errors and refusals', async () => {
    expect(await pageInvoke('plugin:app|version')).toEqual({ ok: true, value: appVersion });
    expect(await pageInvoke('Get_config')).toEqual({ ok: false, value: 'Command Get_config not found' });
    expect(await pageInvoke('plugin:dialog|save')).toEqual({
      ok: false,
      value: 'Command plugin:dialog|save not allowed by ACL',
    });
    expect(await pageInvoke('plugin:opener|open_url', { url: 'ftp://example.org' })).toMatchObject({ ok: false });
  });

  test('a body that is not JSON gets the error answer the bridge reads, as in the window', async () => {
    const answer = await page.evaluate(
      async ([key, headers]) => {
        const response = await fetch('/ipc/get_config', {
          method: 'POST',
          body: '{"broken":',
          headers: { 'Content-Type': 'application/json', [headers.key]: key },
        });
        return {
          status: response.headers.get(headers.status),
          through: response.headers.get(headers.eventsThrough),
          value: JSON.parse(await response.text()),
        };
      },
      [host.key, IPC_HEADERS] as const,
    );
    expect(answer).toEqual({ status: 'error', through: '0', value: 'invalid JSON body for command get_config' });
  });

  test('requests without the key or from another origin get no answer', async () => {
    const noKey = fetch(`${host.url}/ipc/get_config`, { method: 'POST', body: '{}' });
    await expect(noKey).rejects.toThrow();
    const stranger = fetch(`${host.url}/ipc/plugin%3Aapp%7Cversion`, {
      method: 'POST',
      body: '{}',
      headers: { 'X-Quorvella-Key': host.key, Origin: 'http://evil.example' },
    });
    await expect(stranger).rejects.toThrow();
  });

  test('the file picker answers the scripted pick, then null', async () => {
    await host.queuePicks(['/var/tmp/picked']);
    expect(await pageInvoke('plugin:dialog|open', { options: { directory: true } })).toEqual({
      ok: true,
      value: '/var/tmp/picked',
    });
    expect(await pageInvoke('plugin:dialog|open', { options: {} })).toEqual({ ok: true, value: null });
  });
});

describe('events', () => {
  test('a listener hears the events of one sender in order', async () => {
    const heard = await page.evaluate(async () => {
      const q = window.__QUORVELLA__!;
      const got: unknown[] = [];
      const id = await q.invoke!<number>('plugin:event|listen', { event: 'probe', handler: 1 });
      void id;
      const source = new EventSource(`/events?key=${encodeURIComponent(q.key)}`);
      source.addEventListener('probe', (e) => got.push(JSON.parse((e as MessageEvent).data)));
      await new Promise((r) => source.addEventListener('open', r));
      for (let i = 0; i < 20; i++) await q.invoke!('plugin:event|emit', { event: 'probe', payload: i });
      await new Promise((r) => setTimeout(r, 300));
      source.close();
      return got;
    });
    expect(heard).toEqual([...Array(20).keys()]);
  });
});

describe('the opener', () => {
  test('a link that opens elsewhere goes to the system; other schemes stay', async () => {
    await page.evaluate(() => {
      for (const [id, href] of [
        ['web', 'https://example.org/a'],
        ['ftp', 'ftp://example.org/b'],
      ]) {
        const a = document.createElement('a');
        a.id = id;
        a.href = href;
        a.target = '_blank';
        a.textContent = id;
        document.body.appendChild(a);
      }
      // Keep the web view from following a link the opener leaves alone.
      document.addEventListener('click', (e) => {
        if ((e.target as HTMLElement).id === 'ftp') e.preventDefault();
      });
    });
    await page.click('#web');
    await page.click('#ftp');
    await expect.poll(async () => (await host.record()).filter((r) => r.action === 'open')).toEqual([
      { action: 'open', target: 'https://example.org/a' },
    ]);
  });
});
