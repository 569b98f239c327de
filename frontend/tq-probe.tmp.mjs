import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
const { version } = JSON.parse(readFileSync('package.json', 'utf8'));
const scratch = mkdtempSync('/var/tmp/tq-probe-');
const home = join(scratch, 'home'), ws = join(scratch, 'ws');
mkdirSync(ws); mkdirSync(join(home, '.config/app.quorvella.desktop'), { recursive: true });
writeFileSync(join(home, '.config/app.quorvella.desktop/config.json'), JSON.stringify({ workspaceDir: ws, setupComplete: true, tutorialComplete: true, terminalNoticeSeen: true, lastSeenVersion: version }));
const host = spawn('../build/src/testhost/quorvella-testhost', ['--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config') } });
const first = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(first)[1], key = /key=(\S+)/.exec(first)[1];
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
await page.route((t) => t.hostname !== '127.0.0.1', (r) => r.abort());
await page.goto(`${url}/?key=${encodeURIComponent(key)}`);
await page.locator('[data-tour="tab-terminal"]').click();
await page.locator('.xterm-rows').waitFor();
await page.waitForTimeout(4000);
console.log(JSON.stringify(await page.evaluate(() => {
  const out = {};
  for (const sel of ['.terminal-frame', '.terminal-pad', '.terminal-surface', '.xterm', '.xterm-viewport', '.xterm-screen', '.xterm-rows', '.xterm-scrollable-element', '.xterm-scrollable-element > .scrollbar.vertical', '.xterm-scrollable-element > .scrollbar.horizontal', '.xterm-decoration-container']) {
    const e = document.querySelector('.terminal-frame:not([hidden]) ' + sel) ?? document.querySelector(sel);
    if (!e) { out[sel] = null; continue; }
    const r = e.getBoundingClientRect(); const cs = getComputedStyle(e);
    out[sel] = [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height), cs.backgroundColor, cs.overflow];
  }
  return out;
}), null, 1));
await page.screenshot({ path: '/tmp/tq-chromium-term.png' });
await browser.close(); host.kill();
