// "Update & restart" of a large signed file (download, verify, install) through the test host's real updater,
// against curl fetching the same file from the same local HTTPS server, in the same run.
// Usage: node bench/update-install-testhost.mjs [BUILD_DIR] [ROUNDS] [MEGABYTES]
import { execFileSync, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { arch } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'frontend/package.json'));
const { chromium } = require('playwright-core');
const { version } = require('./package.json');
const IDENTIFIER = 'app.quorvella.desktop';
const build = resolve(process.argv[2] ?? join(root, 'build'));
const rounds = Number(process.argv[3] ?? 5);
const megabytes = Number(process.argv[4] ?? 50);

const work = mkdtempSync('/var/tmp/quorvella-bench-update-');
const run = (command, args) => execFileSync(command, args, { stdio: 'ignore' });
// A throw-away authority with a certificate for 127.0.0.1, and a minisign key.
writeFileSync(join(work, 'server.ext'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
run('openssl', ['req', '-x509', ...ec, '-keyout', join(work, 'ca.key'), '-out', join(work, 'ca.pem'), '-days', '1', '-subj', '/CN=bench CA']);
run('openssl', ['req', ...ec, '-keyout', join(work, 'server.key'), '-out', join(work, 'server.csr'), '-subj', '/CN=127.0.0.1']);
run('openssl', ['x509', '-req', '-in', join(work, 'server.csr'), '-CA', join(work, 'ca.pem'), '-CAkey', join(work, 'ca.key'),
  '-CAcreateserial', '-out', join(work, 'server.pem'), '-days', '1', '-extfile', join(work, 'server.ext')]);
run('minisign', ['-G', '-W', '-p', join(work, 'key.pub'), '-s', join(work, 'key.sec')]);

const site = join(work, 'site');
mkdirSync(join(site, 'files'), { recursive: true });
const file = join(site, 'files', 'quorvella-0.9.0');
writeFileSync(file, randomBytes(megabytes * 1024 * 1024));
run('minisign', ['-S', '-s', join(work, 'key.sec'), '-m', file, '-x', join(work, 'file.minisig')]);

const server = spawn('python3', [join(root, 'tests/support/update_server.py'), '--cert', join(work, 'server.pem'),
  '--key', join(work, 'server.key'), '--root', site, '--lifetime', '900'], { stdio: ['pipe', 'pipe', 'inherit'] });
const port = await new Promise((r) => createInterface({ input: server.stdout }).once('line', (l) => r(JSON.parse(l).port)));
const base = `https://127.0.0.1:${port}`;
const archName = { x64: 'x86_64', arm64: 'aarch64' }[arch()] ?? arch();
const recordDir = join(site, 'updates', 'linux', archName);
mkdirSync(recordDir, { recursive: true });
writeFileSync(join(recordDir, version), JSON.stringify({
  version: '0.9.0', url: `${base}/files/quorvella-0.9.0`, signature: readFileSync(join(work, 'file.minisig'), 'utf8') }));

const program = join(work, 'program');
writeFileSync(program, 'the old program\n', { mode: 0o755 });
const home = join(work, 'home');
const workspace = join(home, 'Documents', 'Quorvella');
mkdirSync(workspace, { recursive: true });
mkdirSync(join(home, '.config', IDENTIFIER), { recursive: true });
writeFileSync(join(home, '.config', IDENTIFIER, 'config.json'), JSON.stringify({
  workspaceDir: workspace, setupComplete: true, tutorialComplete: true, lastSeenVersion: version }));
const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0',
  '--update-endpoint', `${base}/updates/{{target}}/{{arch}}/{{current_version}}`,
  '--update-pubkey', readFileSync(join(work, 'key.pub')).toString('base64'),
  '--update-ca', join(work, 'ca.pem'), '--update-install', program],
{ stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') } });
const line = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(line)[1];
const key = /key=(\S+)/.exec(line)[1];
const restarts = async () => {
  const response = await fetch(`${url}/test/record`, { method: 'POST', headers: { 'X-Quorvella-Key': key }, body: 'null' });
  return (await response.json()).filter((entry) => entry.action === 'restart').length;
};

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const page = await browser.newPage();
const updateTimes = [];
const callTimes = [];
const curlTimes = [];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (let i = 0; i < rounds; i++) {
  // curl first and the update second in even rounds, the other way round in odd ones.
  const steps = [
    () => {
      run('sync', []);
      const start = performance.now();
      run('curl', ['-sS', '--fail', '--cacert', join(work, 'ca.pem'), '-o', join(work, 'curl.out'), `${base}/files/quorvella-0.9.0`]);
      curlTimes.push(performance.now() - start);
    },
    async () => {
      writeFileSync(program, 'the old program\n');
      await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
      const button = page.getByRole('button', { name: 'Update & restart' });
      await button.waitFor({ timeout: 60_000 });
      // The time of the press as the page receives it, so Playwright's own checks before it do not count.
      await page.evaluate(() => document.addEventListener('pointerdown', (event) => {
        window.benchPressed = performance.timeOrigin + event.timeStamp;
      }, { capture: true, once: true }));
      // A real press at the button's middle, placed before the clock starts: the locator's own checks
      // (scrolling, stability, hit testing) take 70 to 200 ms of round trips on a busy machine.
      const box = await button.boundingBox();
      const before = await restarts();
      run('sync', []);
      const start = performance.now();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      while ((await restarts()) === before) await new Promise((r) => setTimeout(r, 5));
      const end = performance.now();
      const pressed = await page.evaluate(() => window.benchPressed);
      updateTimes.push(performance.timeOrigin + end - pressed);
      callTimes.push(end - start);
      if (statSync(program).size !== megabytes * 1024 * 1024) throw new Error('the update was not installed');
    },
  ];
  for (const step of i % 2 ? steps.reverse() : steps) await step();
}
// Where the time goes: the updater's steps asked for one by one, beside curl again. Each timed step that
// writes to the disk starts with nothing left for it to flush (the sync before it is not timed).
const ipc = async (name, args = {}) => {
  const response = await fetch(`${url}/ipc/${encodeURIComponent(name)}`, {
    method: 'POST', headers: { 'X-Quorvella-Key': key }, body: JSON.stringify(args) });
  if (response.headers.get('X-Quorvella-Status') !== 'ok') throw new Error(`${name}: ${await response.text()}`);
  return response.json();
};
const timed = async (step) => {
  const start = performance.now();
  const value = await step();
  return [performance.now() - start, value];
};
for (let i = 0; i < rounds; i++) {
  const [check, offer] = await timed(() => ipc('plugin:updater|check'));
  const [download] = await timed(() => ipc('plugin:updater|download', { rid: offer.rid }));
  run('sync', []);
  const [install] = await timed(() => ipc('plugin:updater|install', { rid: offer.rid }));
  run('sync', []);
  const [fetched] = await timed(async () =>
    run('curl', ['-sS', '--fail', '--cacert', join(work, 'ca.pem'), '-o', join(work, 'curl.out'), `${base}/files/quorvella-0.9.0`]));
  console.log(`steps: check ${check.toFixed(0)} ms, download+verify ${download.toFixed(0)} ms, install ${install.toFixed(0)} ms; curl ${fetched.toFixed(0)} ms`);
}
const u = median(updateTimes);
const c = median(curlTimes);
console.log(`update & restart of ${megabytes} MB: median ${u.toFixed(0)} ms (${updateTimes.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`  the same from Playwright's mouse click call: median ${median(callTimes).toFixed(0)} ms (${callTimes.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`curl of the same file: median ${c.toFixed(0)} ms (${curlTimes.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`ratio ${(u / c).toFixed(2)} (goal at most 1.5)`);
await browser.close();
host.kill();
server.stdin.end();
server.kill();
rmSync(work, { recursive: true, force: true });
