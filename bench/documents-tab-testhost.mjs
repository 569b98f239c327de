// The Documents tab in Chromium against the test host, each figure beside a reference in the same page:
//  1. a 10,000-file folder: click on its tile to the last file tile painted, against 10,000 plain divs;
//  2. a 200,000-entry tree: a file added from outside to the Overview's new count, against list_files + JSON.parse;
//  3. keystroke to paint in the name prompt with that tree loaded, against an empty workspace.
// Usage: node bench/documents-tab-testhost.mjs [BUILD_DIR] [ROUNDS] [COURSES] (19 courses: about 200,000 entries)
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
// This version's release notes counted as seen, so no modal covers the page.
const { version } = JSON.parse(readFileSync(join(root, 'frontend/package.json'), 'utf8'));
const require = createRequire(join(root, 'frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const rounds = Number(process.argv[3] ?? 5);
const courses = Number(process.argv[4] ?? 19);
const scratch = mkdtempSync('/var/tmp/quorvella-docs-bench-');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function makeTree(workspace) {
  mkdirSync(join(workspace, 'Big'), { recursive: true });
  for (let i = 0; i < 10_000; i++) writeFileSync(join(workspace, 'Big', `file ${String(i).padStart(5, '0')}.txt`), '');
  // 19 more course folders of 25 weeks of 400 files: about 200,000 entries with Big.
  for (let c = 0; c < courses; c++) {
    for (let w = 0; w < 25; w++) {
      const week = join(workspace, `CRS ${100 + c}`, `Week ${w + 1}`);
      mkdirSync(week, { recursive: true });
      for (let f = 0; f < 400; f++) writeFileSync(join(week, `notes ${f}.${['md', 'pdf', 'txt', 'py'][f % 4]}`), '');
    }
  }
}

async function startHost(workspace, home) {
  const configDir = join(home, '.config/app.quorvella.desktop');
  mkdirSync(configDir, { recursive: true });
  writeFileSync(join(configDir, 'config.json'), JSON.stringify({ setupComplete: true, tutorialComplete: true, lastSeenVersion: version, workspaceDir: workspace }));
  const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local/share') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
  return { host, url: /url=(\S+)/.exec(line)[1], key: /key=(\S+)/.exec(line)[1] };
}

async function openDocuments(browser, { url, key }) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.route('**/*', (route) => (new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort()));
  await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
  await page.locator('[data-tour="tab-documents"]').click();
  await page.locator('[data-page="documents"] .doc-tile').first().waitFor({ timeout: 120_000 });
  return page;
}

// Milliseconds from a click on the folder tile to the frame after its last file tile exists.
const openBigFolder = (page) =>
  page.evaluate(async () => {
    const panel = document.querySelector('[data-page="documents"]');
    const big = [...panel.querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name')?.textContent === 'Big');
    const start = performance.now();
    big.click();
    await new Promise((resolve) => {
      const check = () =>
        panel.querySelectorAll('.doc-tile-small').length === 10_000 ? requestAnimationFrame(() => resolve()) : requestAnimationFrame(check);
      check();
    });
    const took = performance.now() - start;
    panel.querySelector('.crumb').click();
    await new Promise((r) => setTimeout(r, 300));
    return took;
  });

// The same 10,000 names as plain divs, made from a click in the same page.
const plainDivs = (page) =>
  page.evaluate(async () => {
    const box = document.createElement('div');
    document.body.appendChild(box);
    const button = document.createElement('button');
    button.onclick = () => {
      for (let i = 0; i < 10_000; i++) {
        const div = document.createElement('div');
        div.textContent = `file ${String(i).padStart(5, '0')}.txt`;
        box.appendChild(div);
      }
    };
    const start = performance.now();
    button.click();
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const took = performance.now() - start;
    box.remove();
    return took;
  });

async function outsideChange(page, workspace, round) {
  const before = await page.locator('[data-page="documents"] .stat-figure').nth(1).textContent();
  const start = Date.now();
  writeFileSync(join(workspace, `added ${round}.txt`), '');
  await page.waitForFunction(
    (old) => document.querySelectorAll('[data-page="documents"] .stat-figure')[1]?.textContent !== old,
    before,
    { timeout: 60_000, polling: 'raf' },
  );
  return Date.now() - start;
}

const bareListing = (page) =>
  page.evaluate(async () => {
    const key = window.__QUORVELLA__.key;
    const start = performance.now();
    const answer = await fetch('/ipc/list_files', { method: 'POST', body: '{}', headers: { 'X-Quorvella-Key': key } });
    JSON.parse(await answer.text());
    return performance.now() - start;
  });

// Median milliseconds from a key press in the New folder prompt to the next frame, over 40 keys.
async function promptKeys(page) {
  await page.locator('[data-page="documents"]').getByRole('button', { name: 'New', exact: true }).click();
  await page.getByRole('menuitem', { name: 'New folder' }).click();
  await page.locator('.modal input').waitFor();
  const times = await page.evaluate(async () => {
    const input = document.querySelector('.modal input');
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const out = [];
    for (let i = 0; i < 40; i++) {
      const start = performance.now();
      setter.call(input, input.value + 'a');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      out.push(performance.now() - start);
    }
    return out;
  });
  await page.getByRole('button', { name: 'Cancel' }).click();
  return median(times);
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const hosts = [];
try {
  const workspace = join(scratch, 'Big tree');
  const empty = join(scratch, 'Empty');
  mkdirSync(empty);
  makeTree(workspace);
  const big = await startHost(workspace, join(scratch, 'home1'));
  hosts.push(big.host);
  const none = await startHost(empty, join(scratch, 'home2'));
  hosts.push(none.host);
  const page = await openDocuments(browser, big);
  const emptyPage = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await emptyPage.goto(`${none.url}/?key=${encodeURIComponent(none.key)}`);
  await emptyPage.locator('[data-tour="tab-documents"]').click();
  await emptyPage.locator('[data-page="documents"] .doc-empty-folder').waitFor();

  await openBigFolder(page);
  await plainDivs(page);
  const folder = [], divs = [], change = [], listing = [], keysLoaded = [], keysEmpty = [];
  for (let r = 0; r < rounds; r++) {
    folder.push(await openBigFolder(page));
    divs.push(await plainDivs(page));
    change.push(await outsideChange(page, workspace, r));
    listing.push(await bareListing(page));
    keysLoaded.push(await promptKeys(page));
    keysEmpty.push(await promptKeys(emptyPage));
  }
  const line = (name, a, b) => `${name}: ${median(a).toFixed(1)} ms against ${median(b).toFixed(1)} ms, ratio ${(median(a) / median(b)).toFixed(2)}`;
  console.log(line('10,000-file folder, click to last tile painted vs plain divs', folder, divs));
  console.log(line('200,000-entry tree, outside change to new counts vs list_files + JSON.parse', change, listing));
  console.log(line('name prompt keystroke to paint, tree loaded vs empty workspace', keysLoaded, keysEmpty));
} finally {
  // The hosts hold the output's pipe open, so they end even when a step fails.
  for (const host of hosts) host.kill();
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
