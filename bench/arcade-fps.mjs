// Frames per second of the study-break games in headless Chromium (software), against the page's empty
// requestAnimationFrame loop in the same run, at device scale 1 and 2.
// Usage: node bench/arcade-fps.mjs [BUILD_DIR] [SECONDS]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
// This version's release notes counted as seen, so no modal covers the page.
const { version } = JSON.parse(readFileSync(join(root, 'frontend/package.json'), 'utf8'));
const require = createRequire(join(root, 'frontend/package.json'));
const { chromium } = require('playwright-core');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const seconds = Number(process.argv[3] ?? 10);
const body = readFileSync(join(here, 'arcade-fps.page.js'), 'utf8');

async function startHost(home, game) {
  const configDir = join(home, '.config/app.quorvella.desktop');
  mkdirSync(configDir, { recursive: true });
  mkdirSync(join(home, 'Documents/Quorvella'), { recursive: true });
  const config = { workspaceDir: join(home, 'Documents/Quorvella'), setupComplete: true, tutorialComplete: true, lastSeenVersion: version, arcadeGame: game };
  writeFileSync(join(configDir, 'config.json'), JSON.stringify(config));
  const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], {
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
  return { host, url: /url=(\S+)/.exec(line)[1], key: /key=(\S+)/.exec(line)[1] };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
for (const game of ['climb', 'dodge']) {
  const home = mkdtempSync('/var/tmp/quorvella-arcade-bench-');
  const { host, url, key } = await startHost(home, game);
  for (const deviceScaleFactor of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, deviceScaleFactor });
    const page = await context.newPage();
    await page.route((target) => target.hostname !== '127.0.0.1', (route) => route.abort());
    await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
    console.log(await page.evaluate(`(async (game, seconds) => { ${body} })(${JSON.stringify(game)}, ${seconds})`));
    await context.close();
  }
  host.kill();
  rmSync(home, { recursive: true, force: true });
}
await browser.close();
