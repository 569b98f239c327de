// Starts quorvella-testhost under fresh folders and opens its page in Debian's Chromium.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { IPC_HEADERS } from '../index/shared/protocol';

const buildDir = process.env.QUORVELLA_BUILD ?? resolve(__dirname, '../../build');
export const testhostPath = join(buildDir, 'src/testhost/quorvella-testhost');
// The program's version and identifier as the build made them.
const buildIdentity: { version: string; identifier: string } = JSON.parse(
  readFileSync(join(buildDir, 'generated/build_identity.json'), 'utf8'),
);
export const appVersion = buildIdentity.version;

// The test session has one Secret Service, where every host keeps its keys: a file that stores keys or counts
// on finding none holds it for its whole run. Answers the release.
export async function holdKeyring(): Promise<() => void> {
  const bus = (process.env.DBUS_SESSION_BUS_ADDRESS ?? 'no-bus').replace(/[^A-Za-z0-9]/g, '_').slice(-80);
  const lock = join(tmpdir(), `quorvella-e2e-keyring-${bus}`);
  for (;;) {
    try {
      mkdirSync(lock);
      return () => rmSync(lock, { recursive: true, force: true });
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EEXIST') throw error;
    }
    await new Promise((resolveWait) => setTimeout(resolveWait, 200));
  }
}

export type HostOptions = {
  config?: Record<string, unknown>; // written as config.json before start
  args?: string[];
  env?: Record<string, string>;
};

export type Host = {
  url: string;
  key: string;
  home: string;
  configDir: string;
  // Sends a command straight to the host, as the page would.
  invoke: <T = unknown>(command: string, args?: Record<string, unknown>) => Promise<T>;
  queuePicks: (picks: unknown[]) => Promise<void>;
  record: () => Promise<Array<{ action: string; target: unknown }>>;
  // The names in the host's command table.
  commands: () => Promise<string[]>;
  stop: () => Promise<void>;
};

export class CommandError extends Error {
  constructor(public readonly value: unknown) {
    super(String(value));
  }
}

export async function startHost(options: HostOptions = {}): Promise<Host> {
  const home = mkdtempSync('/var/tmp/quorvella-e2e-');
  const configHome = join(home, '.config');
  const configDir = join(configHome, buildIdentity.identifier);
  mkdirSync(configDir, { recursive: true });
  mkdirSync(join(home, 'Documents'), { recursive: true });
  if (options.config) writeFileSync(join(configDir, 'config.json'), JSON.stringify(options.config, null, 2));
  const child: ChildProcess = spawn(testhostPath, ['--port', '0', ...(options.args ?? [])], {
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: configHome,
      XDG_DATA_HOME: join(home, '.local/share'),
      XDG_CACHE_HOME: join(home, '.cache'),
      ...options.env,
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const firstLine = await new Promise<string>((resolveLine, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once('line', resolveLine);
    child.once('exit', (code) => reject(new Error(`quorvella-testhost exited with ${code}`)));
  });
  const match = /^QUORVELLA_TESTHOST url=(\S+) key=(\S+)$/.exec(firstLine);
  if (!match) throw new Error(`unexpected first line: ${firstLine}`);
  const [, url, key] = match;
  const post = (path: string, body: unknown) =>
    fetch(`${url}${path}`, { method: 'POST', headers: { [IPC_HEADERS.key]: key }, body: JSON.stringify(body) });
  return {
    url,
    key,
    home,
    configDir,
    invoke: async <T>(command: string, args: Record<string, unknown> = {}) => {
      const response = await post(`/ipc/${encodeURIComponent(command)}`, args);
      const value = JSON.parse(await response.text());
      if (response.headers.get(IPC_HEADERS.status) !== 'ok') throw new CommandError(value);
      return value as T;
    },
    queuePicks: async (picks) => {
      await post('/test/picks', picks);
    },
    record: async () => (await post('/test/record', null)).json(),
    commands: async () => (await post('/test/commands', null)).json(),
    stop: async () => {
      if (child.exitCode === null) {
        const gone = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await gone;
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// Debian's Chromium as its headless shell: the same engine without the browser's own interface, which
// costs about twice the processor time per test.
export async function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium-headless-shell',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

// Closes every page the browser has open, so none goes on running, drawing and calling its stopped host beside
// the next test.
export async function closePages(browser: Browser | undefined): Promise<void> {
  await Promise.all(browser?.contexts().map((context) => context.close()) ?? []);
}

// What a file's browser tests share: one browser for them all; the pages a test opens, the host it starts
// (`host`) and the folder it makes (`root`) are closed, stopped and removed after it.
export type TestBed = { browser: Browser; host?: Host; root: string };

export function testBed(): TestBed {
  const bed: TestBed = { browser: undefined as unknown as Browser, root: '' };
  beforeAll(async () => {
    bed.browser = await launchBrowser();
  });
  afterAll(async () => {
    await bed.browser?.close();
  });
  afterEach(async () => {
    await closePages(bed.browser);
    await bed.host?.stop();
    bed.host = undefined;
    if (bed.root) rmSync(bed.root, { recursive: true, force: true });
    bed.root = '';
  });
  return bed;
}

// The page's address with the key the test host hands the page for: its answer sets the key as an HttpOnly
// cookie and sends the browser on to `path` itself, so reloads and later loads in the context need nothing.
export function pageUrl(host: Pick<Host, 'url' | 'key'>, path = '/'): string {
  return `${host.url}${path}${path.includes('?') ? '&' : '?'}key=${encodeURIComponent(host.key)}`;
}

// A page whose every request that does not go to 127.0.0.1 is blocked; `prepare` runs before it loads.
// `contextOptions` (time zone, locale, ...) go to the browser context.
export async function openPage(
  browser: Browser,
  host: Host,
  path = '/',
  prepare?: (page: Page) => Promise<void>,
  contextOptions: BrowserContextOptions = {},
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...contextOptions });
  await context.route('**/*', (route) => {
    const target = new URL(route.request().url());
    return target.hostname === '127.0.0.1' ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await prepare?.(page);
  await page.goto(pageUrl(host, path));
  return { context, page };
}
