// A test host over a workspace whose data files the test writes, and the page opened on it in a fixed zone,
// locale and moment.
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { appVersion, openPage, startHost, type Host, type TestBed } from './harness';

export const ZONE = 'Europe/Berlin';
// Friday 29 October 2027, 10:00 in Berlin; summer time ends on Sunday the 31st.
export const NOW = new Date('2027-10-29T10:00:00+02:00');
// The machine may be busy: give answers that follow events room to arrive.
export const POLL = { timeout: 15_000 };

export type DataName = 'calendar' | 'todos' | 'quicklinks';

export type DataViews = {
  host: Host;
  page: Page;
  workspace: string;
  path: (name: DataName) => string;
  read: (name: DataName) => string;
  // Another program's write.
  write: (name: DataName, text: string | Buffer) => void;
  // The commands the page sent, in order.
  writes: () => Array<{ name: string; data: unknown }>;
};

// The text the back end writes for `value`: two-space indentation, keys in ascending order, no final line feed.
export function written(value: unknown): string {
  const sorted = (v: unknown): unknown => {
    if (Array.isArray(v)) return v.map(sorted);
    if (v && typeof v === 'object') {
      return Object.fromEntries(Object.keys(v).sort().map((key) => [key, sorted((v as Record<string, unknown>)[key])]));
    }
    return v;
  };
  return JSON.stringify(sorted(value), null, 2);
}

// `files`: each data file's text or bytes, or null for a folder in its place. The host and the workspace are the
// test bed's, stopped and removed after the test.
export async function openDataViews(
  bed: TestBed,
  files: Partial<Record<DataName, string | Buffer | null>> = {},
  now: Date = NOW,
): Promise<DataViews> {
  const workspace = (bed.root = mkdtempSync('/var/tmp/quorvella-data-e2e-'));
  const dataDir = join(workspace, '.quorvella');
  mkdirSync(dataDir);
  const path = (name: DataName) => join(dataDir, `${name}.json`);
  for (const [name, content] of Object.entries(files)) {
    if (content === null) mkdirSync(path(name as DataName));
    else writeFileSync(path(name as DataName), content);
  }
  const host = (bed.host = await startHost({
    config: { setupComplete: true, tutorialComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace },
  }));
  const sent: Array<{ name: string; data: unknown }> = [];
  const { page } = await openPage(
    bed.browser,
    host,
    '/',
    async (p) => {
      await p.clock.setFixedTime(now);
      p.on('request', (request) => {
        if (new URL(request.url()).pathname === '/ipc/write_data_json') sent.push(JSON.parse(request.postData() ?? 'null'));
      });
    },
    { timezoneId: ZONE, locale: 'en-US' },
  );
  await page.locator('.app-shell').waitFor();
  return {
    host,
    page,
    workspace,
    path,
    read: (name) => readFileSync(path(name), 'utf8'),
    write: (name, text) => writeFileSync(path(name), text),
    writes: () => [...sent],
  };
}

export const showTab = (page: Page, id: 'dashboard' | 'calendar' | 'todo') => page.locator(`[data-tour="tab-${id}"]`).click();
export const tabPage = (page: Page, id: 'dashboard' | 'calendar' | 'todo') => page.locator(`.tab-page[data-page="${id}"]`);

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
export const isUuid = (id: unknown) => typeof id === 'string' && UUID.test(id);
