// For the assistant's browser tests: the scripted AI service over TLS, the panel's test page, and files.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { build } from 'vite';
import { IPC_HEADERS } from '../index/shared/protocol';
import { pdfFile } from './documentFixtures';
import { openPage, type Host } from './harness';

const frontendDir = resolve(__dirname, '..');
const fakeServer = resolve(frontendDir, '../tests/support/fake_ai_server.py');

export type Certificates = { dir: string; ca: string; cert: string; key: string };

// A test authority and a certificate for 127.0.0.1, as the back-end tests make them.
export function makeCertificates(): Certificates {
  const dir = mkdtempSync('/var/tmp/quorvella-e2e-certs-');
  const c = { dir, ca: join(dir, 'ca.pem'), cert: join(dir, 'server.pem'), key: join(dir, 'server.key') };
  writeFileSync(join(dir, 'server.ext'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  const steps = [
    ['req', '-x509', ...ec, '-keyout', join(dir, 'ca.key'), '-out', c.ca, '-days', '2', '-subj', '/CN=Quorvella test CA'],
    ['req', ...ec, '-keyout', c.key, '-out', join(dir, 'server.csr'), '-subj', '/CN=127.0.0.1'],
    ['x509', '-req', '-in', join(dir, 'server.csr'), '-CA', c.ca, '-CAkey', join(dir, 'ca.key'), '-CAcreateserial',
      '-out', c.cert, '-days', '2', '-extfile', join(dir, 'server.ext')],
  ];
  for (const args of steps) {
    const run = spawnSync('openssl', args, { stdio: 'ignore' });
    if (run.status !== 0) throw new Error(`openssl ${args[0]} failed`);
  }
  return c;
}

export type FakeResponse = {
  status?: number;
  headers?: Record<string, string>;
  body?: string;
  chunks?: Array<{ data: string; delay?: number }>;
  stall_head?: number;
};
export type Received = { method: string; path: string; authorization: string | null; body: string };

export type FakeAi = {
  base: string;
  received: () => Promise<Received[]>;
  stop: () => void;
};

export async function startFakeAi(certs: Certificates, routes: Record<string, FakeResponse[]>): Promise<FakeAi> {
  const child: ChildProcess = spawn('python3', [fakeServer, '--cert', certs.cert, '--key', certs.key, '--lifetime', '300'], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  child.stdin!.write(JSON.stringify({ routes }) + '\n');
  const lines = createInterface({ input: child.stdout! });
  const log: Received[] = [];
  let synced: Array<() => void> = [];
  const port = await new Promise<number>((resolvePort) => {
    lines.on('line', (line) => {
      const entry = JSON.parse(line);
      if ('port' in entry) resolvePort(entry.port);
      else if ('synced' in entry) synced.shift()?.();
      else log.push(entry);
    });
  });
  return {
    base: `https://127.0.0.1:${port}`,
    received: async () => {
      await new Promise<void>((done) => {
        synced.push(done);
        child.stdin!.write('sync\n');
      });
      return [...log];
    },
    stop: () => {
      synced = [];
      child.stdin!.end();
    },
  };
}

// One streamed answer in the services' event-stream form.
export function streamed(deltas: string[], delay = 0): FakeResponse {
  const chunks = deltas.map((content) => ({
    data: `data: ${JSON.stringify({ choices: [{ delta: { content } }] })}\n\n`,
    delay,
  }));
  return { status: 200, chunks: [...chunks, { data: 'data: [DONE]\n\n' }] };
}

// The test host's options that send every service to the fake.
export function aiArgs(fake: FakeAi, certs: Certificates): string[] {
  const ids = ['gemini', 'groq', 'openrouter', 'sambanova', 'nvidia', 'mistral'];
  return [...ids.flatMap((id) => ['--ai-base', `${id}=${fake.base}`]), '--ai-ca', certs.ca, '--ai-timeouts', '5,5,10', '--ai-tick-ms', '5'];
}

// The test pages of e2e/panel (the panel alone, and the benchmark page), built once per process.
export type TestPage = 'panel' | 'bench';
let built: Promise<string> | null = null;
export function buildTestPages(): Promise<string> {
  built ??= (async () => {
    const outDir = mkdtempSync('/var/tmp/quorvella-e2e-panel-');
    process.once('exit', () => rmSync(outDir, { recursive: true, force: true }));
    const input = ['panel', 'bench'].map((name) => join(frontendDir, `e2e/panel/${name}.html`));
    await build({
      root: frontendDir,
      configFile: join(frontendDir, 'vite.config.ts'),
      logLevel: 'error',
      build: { outDir, emptyOutDir: true, rollupOptions: { input } },
    });
    return outDir;
  })();
  return built;
}

const contentType = (name: string) =>
  name.endsWith('.css') ? 'text/css' : name.endsWith('.html') ? 'text/html' : 'text/javascript';

// Opens a test page on the host's own origin: the host's start page gives the shell's scripts and the
// policy, the test build gives the module; every other request goes to the host.
export async function openTestPage(
  browser: Browser,
  host: Host,
  name: TestPage = 'panel',
): Promise<{ context: BrowserContext; page: Page }> {
  const outDir = await buildTestPages();
  const path = `/e2e/panel/${name}.html`;
  return openPage(browser, host, path, async (page) => {
    // Matched by path: openPage's load carries "?key=". It is answered here, not by the host, whose answer
    // to it (its cookie and a redirect to the path without the key) would send the browser on to a load the
    // route never sees, and the host's start page would come up there instead.
    await page.route((url) => url.origin === host.url && url.pathname === path, async (route) => {
      // The start page is handed only to a request that carries the host's key.
      const start = await route.fetch({ url: `${host.url}/`, headers: { [IPC_HEADERS.key]: host.key } });
      const shellScripts = (await start.text()).match(/<script>[\s\S]*?<\/script>/g) ?? [];
      const testPage = readFileSync(join(outDir, path), 'utf8');
      await route.fulfill({
        status: 200,
        headers: { 'content-type': 'text/html', 'content-security-policy': start.headers()['content-security-policy'] },
        body: testPage.replace('<head>', `<head>${shellScripts.join('')}`),
      });
    });
    await page.route(`${host.url}/assets/**`, async (route) => {
      const name = new URL(route.request().url()).pathname;
      const path = join(outDir, name);
      if (!existsSync(path)) return route.continue();
      await route.fulfill({ status: 200, headers: { 'content-type': contentType(name) }, body: readFileSync(path) });
    });
  });
}

// Every file below a folder whose bytes hold the text.
export function filesHolding(folder: string, text: string): string[] {
  const found: string[] = [];
  const walk = (dir: string) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      const stat = statSync(path, { throwIfNoEntry: false });
      if (!stat) continue;
      if (stat.isDirectory()) walk(path);
      else if (stat.isFile() && readFileSync(path).includes(text)) found.push(path);
    }
  };
  walk(folder);
  return found;
}

// A PDF of the given pages, each holding one line of text, with a correct cross-reference table.
export function makePdf(pageTexts: string[]): Buffer {
  const objects: string[] = [];
  const n = pageTexts.length;
  objects.push('<< /Type /Catalog /Pages 2 0 R >>');
  const kids = pageTexts.map((_, i) => `${4 + 2 * i} 0 R`).join(' ');
  objects.push(`<< /Type /Pages /Kids [${kids}] /Count ${n} >>`);
  objects.push('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  pageTexts.forEach((text, i) => {
    const stream = `BT /F1 12 Tf 72 720 Td (${text.replace(/[()\\]/g, '\\$&')}) Tj ET`;
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${5 + 2 * i} 0 R >>`);
    objects.push(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
  });
  return pdfFile(objects);
}
