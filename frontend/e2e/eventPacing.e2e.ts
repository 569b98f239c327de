// The test host's event stream for a client that reports the "pty-output" events it has taken: the back end
// stops reading a session while 16 of its events are untaken; a client that reports nothing is served as the
// events are written.
import http from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { IPC_HEADERS } from '../index/shared/protocol';
import { appVersion, startHost, type Host } from './harness';

let host: Host;
let workspace: string;

beforeAll(async () => {
  workspace = mkdtempSync('/var/tmp/quorvella-pacing-ws-');
  host = await startHost({ config: { setupComplete: true, lastSeenVersion: appVersion, workspaceDir: workspace } });
});
afterAll(async () => {
  await host?.stop();
  rmSync(workspace, { recursive: true, force: true });
});

// Opens the stream and collects the sequence numbers of one session's output events.
function openStream(query: string, session: () => number | null) {
  const seqs: number[] = [];
  let request: http.ClientRequest;
  const opened = new Promise<void>((resolve) => {
    request = http.get(`${host.url}/events?key=${encodeURIComponent(host.key)}${query}`, (response) => {
      response.setEncoding('utf8');
      let buffer = '';
      response.on('data', (data: string) => {
        buffer += data;
        let cut;
        while ((cut = buffer.indexOf('\n\n')) >= 0) {
          const frame = buffer.slice(0, cut);
          buffer = buffer.slice(cut + 2);
          const seq = Number(/^id: (\d+)$/m.exec(frame)?.[1]);
          const data = /^data: (.*)$/m.exec(frame)?.[1];
          if (!/^event: pty-output$/m.test(frame) || !data) continue;
          if (JSON.parse(data).id === session()) seqs.push(seq);
        }
      });
      resolve();
    });
  });
  return { seqs, opened, close: () => request.destroy() };
}

const report = (client: string, seqs: number[]) =>
  fetch(`${host.url}/events/taken`, {
    method: 'POST',
    headers: { [IPC_HEADERS.key]: host.key },
    body: JSON.stringify({ client, seqs }),
  });
const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

test('a reporting client holds a flood at 16 untaken events until it reports them', async () => {
  let id: number | null = null;
  const stream = openStream('&client=c1&paced=pty-output', () => id);
  await stream.opened;
  id = await host.invoke<number>('pty_spawn');
  await host.invoke('pty_write', { id, data: 'yes pacing-line-of-output\r' });
  await pause(1500);
  const held = stream.seqs.length;
  expect(held).toBeGreaterThan(0);
  expect(held).toBeLessThanOrEqual(16);
  await pause(500);
  expect(stream.seqs.length).toBe(held);

  await report('c1', stream.seqs.slice(0, 8));
  await pause(1000);
  expect(stream.seqs.length).toBeGreaterThan(held);
  expect(stream.seqs.length).toBeLessThanOrEqual(held + 8);

  // A client gone releases what it held, so the output flows on to the other listeners (the host notices
  // the close at its next ping, within a few seconds).
  const free = openStream('', () => id);
  await free.opened;
  stream.close();
  for (let waited = 0; waited < 8000 && free.seqs.length <= 100; waited += 250) await pause(250);
  expect(free.seqs.length).toBeGreaterThan(100);
  free.close();
  await host.invoke('pty_close', { id });
});

test('reports that are not {client, seqs} are refused', async () => {
  for (const body of ['nope', '{"client": 1, "seqs": []}', '{"client": "c"}']) {
    const response = await fetch(`${host.url}/events/taken`, {
      method: 'POST',
      headers: { [IPC_HEADERS.key]: host.key },
      body,
    });
    expect(response.status).toBe(400);
  }
});
