// Round trips of a small command from the page through the test host's IPC protocol, in Chromium.
// Usage: node bench/ipc-roundtrip-testhost.mjs [BUILD_DIR] [COUNT]
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { dirname, join, resolve } from 'node:path';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const count = Number(process.argv[3] ?? 5000);

const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const line = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(line)[1];
const key = /key=(\S+)/.exec(line)[1];
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage();
await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
await page.waitForFunction(() => Boolean(window.__QUORVELLA__?.invoke));
const result = await page.evaluate(async (n) => {
  const invoke = window.__QUORVELLA__.invoke;
  for (let i = 0; i < 200; i++) await invoke('plugin:app|version');
  const times = [];
  const start = performance.now();
  for (let i = 0; i < n; i++) {
    const t = performance.now();
    await invoke('plugin:app|version');
    times.push(performance.now() - t);
  }
  const total = performance.now() - start;
  times.sort((a, b) => a - b);
  return { perSecond: (n / total) * 1000, p50: times[Math.floor(n * 0.5)], p99: times[Math.floor(n * 0.99)] };
}, count);
console.log(
  `test host IPC: ${count} round trips, ${result.perSecond.toFixed(0)}/s, p50 ${result.p50.toFixed(3)} ms, p99 ${result.p99.toFixed(3)} ms`,
);
await browser.close();
host.kill();
