import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser, openPage, startHost, type Host } from './harness';

let browser: Browser;
let host: Host;
let page: Page;
let parent: string;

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

test('choosing a new folder seeds it, saves it and sends both reload events in order', async () => {
  const workspace = join(parent, 'Courses', 'Quorvella');
  const { answer, heard } = await page.evaluate(async (path) => {
    const q = window.__QUORVELLA__!;
    const heard: string[] = [];
    const source = new EventSource(`/events?key=${encodeURIComponent(q.key)}`);
    const opened = new Promise((r) => source.addEventListener('open', r));
    for (const name of ['fs-changed', 'data-changed']) {
      await q.invoke!('plugin:event|listen', { event: name, target: { kind: 'Any' }, handler: 1 });
      source.addEventListener(name, () => heard.push(name));
    }
    await opened;
    const answer = await q.invoke!<{ workspaceDir: string }>('set_workspace', { path });
    const deadline = Date.now() + 5000;
    while (heard.length < 2 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    source.close();
    return { answer, heard };
  }, workspace);

  expect(answer.workspaceDir).toBe(workspace);
  expect(heard).toEqual(['fs-changed', 'data-changed']);
  expect(readFileSync(join(workspace, '.quorvella', 'todos.json'), 'utf8')).toBe('[]\n');
  expect(readFileSync(join(workspace, 'CLAUDE.md'), 'utf8')).toMatch(/^# Quorvella workspace\r\n/);
  const saved = JSON.parse(readFileSync(join(host.configDir, 'config.json'), 'utf8'));
  expect(saved.workspaceDir).toBe(workspace);
  expect(await host.invoke('read_data_json', { name: 'calendar' })).toEqual([]);
});
