// The Terminal tab in Debian's Chromium through the test host:
// - keystroke echo, from keydown to the echoed mark drawn in the widget, p50 and p99, in one terminal while
//   bench/terminal-flood.py floods it and while it runs idle;
// - flood throughput: `cat` of a file of printable text until its end mark is drawn, beside a bare xterm.js
//   with the same options and size in the same browser fed the same bytes from memory, and beside the back
//   end's own figure (bench/pty-output-testhost.mjs) on the same file, in the same run.
// Usage: node bench/terminal-page.mjs [BUILD_DIR] [MIB] [KEYS]
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { widgetTheme } from './widget-theme.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
// This version's release notes counted as seen, so no modal covers the page.
const { version } = JSON.parse(readFileSync(join(root, 'frontend/package.json'), 'utf8'));
const { chromium } = createRequire(join(root, 'frontend/package.json'))('playwright-core');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const mib = Number(process.argv[3] ?? 50);
const keys = Number(process.argv[4] ?? 100);

const scratch = mkdtempSync('/var/tmp/quorvella-bench-');
const home = join(scratch, 'home');
const workspace = join(scratch, 'workspace');
const configDir = join(home, '.config', 'app.quorvella.desktop');
mkdirSync(workspace);
mkdirSync(configDir, { recursive: true });
writeFileSync(
  join(configDir, 'config.json'),
  JSON.stringify({ workspaceDir: workspace, setupComplete: true, tutorialComplete: true, terminalEnabled: true, terminalNoticeSeen: true, lastSeenVersion: version }),
);
writeFileSync(join(home, '.bash_profile'), "PS1='qv$ '\n");

// The same kind of file as the back end's benchmark: base64 text in lines of 64.
const file = join(workspace, 'big.txt');
{
  const line = 64;
  const lines = Math.floor((mib * 1024 * 1024) / (line + 1));
  const text = randomBytes((lines * line * 3) / 4).toString('base64');
  const parts = [];
  for (let i = 0; i < lines; i++) parts.push(text.slice(i * line, (i + 1) * line), '\n');
  writeFileSync(file, parts.join(''));
}
const bytes = Math.floor((mib * 1024 * 1024) / 65) * 65;

const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
  env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') },
});
const first = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(first)[1];
const key = /key=(\S+)/.exec(first)[1];

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
page.on('crash', () => console.error('the page crashed'));
page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
await page.route((target) => target.hostname !== '127.0.0.1', (route) => route.abort());
await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
await page.locator('[data-tour="tab-terminal"]').click();
await page.locator('.xterm-rows').waitFor();

// Marks are found in the widget's rows as they are drawn; keydowns are timed in the page.
await page.evaluate(() => {
  const rows = document.querySelector('.xterm-rows');
  const waiting = new Map();
  new MutationObserver(() => {
    if (!waiting.size) return;
    const text = rows.textContent;
    for (const [mark, resolve] of waiting)
      if (text.includes(mark)) {
        waiting.delete(mark);
        resolve(performance.now());
      }
  }).observe(rows, { childList: true, subtree: true, characterData: true });
  window.benchMark = (mark) =>
    new Promise((resolve) => (rows.textContent.includes(mark) ? resolve(performance.now()) : waiting.set(mark, resolve)));
  document.addEventListener('keydown', () => (window.benchKeydown = performance.now()), true);
});
const waitMark = (mark, timeout = 600_000) =>
  page.evaluate(
    ([m, t]) => Promise.race([window.benchMark(m), new Promise((_, no) => setTimeout(() => no(new Error(m)), t))]),
    [mark, timeout],
  );
const focus = () => page.locator('.xterm-helper-textarea').focus();
async function typeLine(line) {
  await focus();
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}
await waitMark('qv$');

async function echoTimes(mode) {
  await typeLine('clear');
  await page.waitForTimeout(300);
  const ready = waitMark('[[READY]]');
  await typeLine(`python3 ${join(root, 'bench/terminal-flood.py')} ${mode}`);
  await ready;
  await page.waitForTimeout(mode === 'flood' ? 1000 : 200);
  const times = [];
  for (let n = 1; n <= keys; n++) {
    await page.evaluate((m) => {
      window.benchPending = window.benchMark(m);
    }, `[[K${n}:`);
    await page.keyboard.press('k');
    times.push(await page.evaluate(async () => (await window.benchPending) - window.benchKeydown));
  }
  const done = waitMark('[[DONE]]');
  await page.keyboard.press('q');
  await done;
  return times.sort((a, b) => a - b);
}
const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

const idle = await echoTimes('idle');
const flood = await echoTimes('flood');

await typeLine('clear');
await page.waitForTimeout(300);
const end = waitMark('QVAEND');
const started = Date.now();
await typeLine(`printf 'QV\\101START'; cat big.txt; printf 'QV\\101END\\n'`);
await end;
const pageSeconds = (Date.now() - started) / 1000;
const responsive = await (async () => {
  const at = Date.now();
  await page.evaluate(() => 1);
  return Date.now() - at;
})();
const surface = await page.locator('.terminal-surface').boundingBox();
const bareSeconds = await bareWidget(surface);
await browser.close();
host.kill();

const backEnd = spawnSync('node', [join(root, 'bench/pty-output-testhost.mjs'), build, '0', file], { encoding: 'utf8' });
const backEndRate = Number(/([\d.]+) MiB\/s/.exec(backEnd.stdout)?.[1]);
rmSync(scratch, { recursive: true, force: true });

// The widget alone: the page's options, a box of the surface's size, the file's bytes fetched before the clock
// starts and written in the back end's reads of 4096 bytes, at most 16 unprocessed (the window the back end
// keeps), until the end mark is drawn.
async function bareWidget({ width, height }) {
  const origin = 'http://bench.invalid';
  const xterm = join(root, 'frontend/node_modules/@xterm/xterm');
  const bare = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await bare.route(`${origin}/**`, (route) =>
    route.request().url().endsWith('/big.txt')
      ? route.fulfill({ path: file, contentType: 'text/plain' })
      : route.fulfill({ contentType: 'text/html', body: `<!doctype html><div id="box" style="width:${width}px;height:${height}px"></div>` }),
  );
  await bare.goto(`${origin}/`);
  await bare.addStyleTag({ path: join(xterm, 'css/xterm.css') });
  await bare.addScriptTag({ path: join(xterm, 'lib/xterm.js') });
  const theme = widgetTheme(root);
  return bare.evaluate(
    async ({ theme }) => {
      const text = await (await fetch('/big.txt')).text();
      const data = `QV${'A'}START${text.replace(/\n/g, '\r\n')}QV${'A'}END\r\n`;
      const term = new window.Terminal({
        logLevel: 'off', convertEol: true, fontSize: 13.5, fontFamily: "'Space Mono', 'JetBrains Mono', Consolas, monospace",
        lineHeight: 1.35, cursorBlink: true, cursorStyle: 'bar', theme,
      });
      term.open(document.getElementById('box'));
      const rows = document.querySelector('.xterm-rows');
      const drawn = new Promise((resolve) => {
        new MutationObserver(() => rows.textContent.includes('QVAEND') && resolve(performance.now())).observe(rows, {
          childList: true, subtree: true, characterData: true,
        });
      });
      const start = performance.now();
      let next = 0;
      let unprocessed = 0;
      await new Promise((finished) => {
        const pump = () => {
          while (unprocessed < 16 && next < data.length) {
            unprocessed++;
            term.write(data.slice(next, next + 4096), () => {
              unprocessed--;
              pump();
            });
            next += 4096;
          }
          if (next >= data.length && unprocessed === 0) finished();
        };
        pump();
      });
      return ((await drawn) - start) / 1000;
    },
    { theme },
  );
}

const fmt = (ms) => `${ms.toFixed(1)} ms`;
const pageRate = bytes / pageSeconds / (1024 * 1024);
console.log(`echo, idle:  p50 ${fmt(pct(idle, 50))}, p99 ${fmt(pct(idle, 99))} (${keys} keys)`);
console.log(`echo, flood: p50 ${fmt(pct(flood, 50))}, p99 ${fmt(pct(flood, 99))} (${keys} keys)`);
console.log(`flood p50 / idle p50: ${(pct(flood, 50) / pct(idle, 50)).toFixed(2)}`);
console.log(`page: ${mib} MiB cat in ${pageSeconds.toFixed(2)} s, ${pageRate.toFixed(1)} MiB/s; page answered in ${responsive} ms after`);
const bareRate = bytes / bareSeconds / (1024 * 1024);
console.log(`bare widget, same bytes from memory: ${bareRate.toFixed(1)} MiB/s; page / bare widget: ${(pageRate / bareRate).toFixed(2)}`);
console.log(`back end on the same file: ${backEndRate} MiB/s; page / back end: ${(pageRate / backEndRate).toFixed(2)}`);
