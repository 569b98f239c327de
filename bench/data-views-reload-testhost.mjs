// An outside write to todos.json until the To-Do tab and the Dashboard show it, beside the bare
// "data-changed" event of the same write, in headless Chromium through the test host.
// Beside them, one read_data_json round trip from the page, the floor of every reload.
// Usage: node bench/data-views-reload-testhost.mjs [BUILD_DIR] [WRITES]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, renameSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
// This version's release notes counted as seen, so no modal covers the page.
const { version } = JSON.parse(readFileSync(join(root, 'frontend/package.json'), 'utf8'));
const require = createRequire(join(root, 'frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const writes = Number(process.argv[3] ?? 100);
const GAP_MS = 300;

const home = mkdtempSync('/var/tmp/quorvella-bench-');
const workspace = join(home, 'workspace');
const configDir = join(home, '.config', 'app.quorvella.desktop');
mkdirSync(join(workspace, '.quorvella'), { recursive: true });
mkdirSync(configDir, { recursive: true });
writeFileSync(join(configDir, 'config.json'), JSON.stringify({ workspaceDir: workspace, setupComplete: true, tutorialComplete: true, lastSeenVersion: version }));
const todosPath = join(workspace, '.quorvella', 'todos.json');
writeFileSync(todosPath, '[]');

const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], {
  env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') },
  stdio: ['ignore', 'pipe', 'inherit'],
});
const line = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(line)[1];
const key = /key=(\S+)/.exec(line)[1];
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
// The moment each bare "data-changed" reaches the page, taken on the page's own event stream ahead of the
// bridge's handler.
await page.addInitScript(() => {
  window.bench = { events: [], todo: new Map(), dashboard: new Map() };
  const add = EventSource.prototype.addEventListener;
  EventSource.prototype.addEventListener = function (name, listener, options) {
    if (name !== 'data-changed') return add.call(this, name, listener, options);
    return add.call(this, name, (e) => {
      window.bench.events.push(performance.timeOrigin + performance.now());
      listener(e);
    }, options);
  };
});
await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
await page.locator('.tab-page[data-page="dashboard"] .stat-tile').first().waitFor();

// In the page: the first moment each view shows to-do n.
await page.evaluate(() => {
  const now = () => performance.timeOrigin + performance.now();
  const remaining = () => document.querySelector('.tab-page[data-page="dashboard"] .stat-tile[aria-label="Remaining"] .stat-figure');
  const rows = () => document.querySelectorAll('.tab-page[data-page="todo"] .todo-row').length;
  new MutationObserver(() => {
    const t = now();
    const shown = Number(remaining()?.textContent);
    if (!window.bench.dashboard.has(shown)) window.bench.dashboard.set(shown, t);
    const listed = rows();
    if (!window.bench.todo.has(listed)) window.bench.todo.set(listed, t);
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
});

const list = [];
const stage = join(home, 'todos.next');
const samples = [];
for (let n = 1; n <= writes; n++) {
  list.push({ id: `t${n}`, text: `Task ${n}`, done: false });
  writeFileSync(stage, JSON.stringify(list));
  const eventsBefore = await page.evaluate(() => window.bench.events.length);
  const wrote = performance.timeOrigin + performance.now();
  renameSync(stage, todosPath);
  await page.waitForFunction((count) => window.bench.todo.has(count) && window.bench.dashboard.has(count), n, { timeout: 10_000 });
  const seen = await page.evaluate(
    ([count, before]) => ({ event: window.bench.events[before], todo: window.bench.todo.get(count), dashboard: window.bench.dashboard.get(count) }),
    [n, eventsBefore],
  );
  samples.push({ event: seen.event - wrote, views: Math.max(seen.todo, seen.dashboard) - wrote });
  await sleep(Math.max(0, GAP_MS - (performance.timeOrigin + performance.now() - wrote)));
}

// The floor: one read of the same file from the page, as each reload makes it.
const reads = await page.evaluate(async (n) => {
  const times = [];
  for (let i = 0; i < n; i++) {
    const t = performance.now();
    await window.__QUORVELLA__.invoke('read_data_json', { name: 'todos' });
    times.push(performance.now() - t);
  }
  return times;
}, writes);

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], worst: sorted[sorted.length - 1] };
};
const event = stats(samples.map((s) => s.event));
const views = stats(samples.map((s) => s.views));
const extra = stats(samples.map((s) => s.views - s.event));
const ms = (v) => `${v.toFixed(1)} ms`;
console.log(`${writes} outside writes of todos.json, at least ${GAP_MS} ms apart`);
console.log(`bare "data-changed":           median ${ms(event.median)}, worst ${ms(event.worst)}`);
console.log(`To-Do tab and Dashboard shown: median ${ms(views.median)}, worst ${ms(views.worst)}`);
console.log(`views after the event:         median ${ms(extra.median)}, worst ${ms(extra.worst)}`);
const read = stats(reads);
console.log(`one read_data_json round trip: median ${ms(read.median)}, worst ${ms(read.worst)}`);
await browser.close();
host.kill();
rmSync(home, { recursive: true, force: true });
