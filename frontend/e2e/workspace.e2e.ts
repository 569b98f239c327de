import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage, startHost, type Host } from './harness';

let browser: Browser;
let host: Host;
let page: Page;
let parent: string;

declare global {
  interface Window {
    heardEvents?: string[];
  }
}

beforeAll(async () => {
  browser = await launchBrowser();
  host = await startHost();
  ({ page } = await openPage(browser, host));
  await page.waitForFunction(() => Boolean(window.__QUORVELLA__?.invoke));
  parent = mkdtempSync('/var/tmp/quorvella-e2e-workspace-');
});
afterAll(async () => {
  await browser?.close();
  await host?.stop();
  if (parent) rmSync(parent, { recursive: true, force: true });
});

test('a new workspace is seeded, saved and announced, and outside data writes reach the page', async () => {
  // The page subscribes to both reload events and records them in arrival order.
  await page.evaluate(async () => {
    const q = window.__QUORVELLA__!;
    window.heardEvents = [];
    const source = new EventSource(`/events?key=${encodeURIComponent(q.key)}`);
    const opened = new Promise((r) => source.addEventListener('open', r));
    for (const name of ['fs-changed', 'data-changed']) {
      await q.invoke!('plugin:event|listen', { event: name, target: { kind: 'Any' }, handler: 1 });
      source.addEventListener(name, () => window.heardEvents!.push(name));
    }
    await opened;
  });

  const workspace = join(parent, 'Courses', 'Quorvella');
  const answer = await page.evaluate(
    (path) => window.__QUORVELLA__!.invoke!<{ workspaceDir: string }>('set_workspace', { path }),
    workspace,
  );
  expect(answer.workspaceDir).toBe(workspace);
  expect(Object.keys(answer).slice(0, 3)).toEqual(['schemaVersion', 'workspaceDir', 'setupComplete']);
  await page.waitForFunction(() => window.heardEvents!.length >= 2);
  expect(await page.evaluate(() => window.heardEvents)).toEqual(['fs-changed', 'data-changed']);

  expect(readFileSync(join(workspace, '.quorvella', 'todos.json'), 'utf8')).toBe('[]\n');
  expect(readFileSync(join(workspace, 'CLAUDE.md'), 'utf8')).toMatch(/^# Quorvella workspace\r\n/);
  const saved = JSON.parse(readFileSync(join(host.configDir, 'config.json'), 'utf8'));
  expect(saved.workspaceDir).toBe(workspace);

  // Another program writes the to-do file; the watcher tells the page, and the page reads it back.
  writeFileSync(join(workspace, '.quorvella', 'todos.json'), '[{"id": "t1", "text": "Read chapter 2", "done": false}]');
  await page.waitForFunction(() => window.heardEvents!.slice(2).includes('data-changed'));
  expect(await host.invoke('read_data_json', { name: 'todos' })).toEqual([
    { id: 't1', text: 'Read chapter 2', done: false },
  ]);
});
