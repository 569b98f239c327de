// The test host's event stream for a client that reports the "pty-output" events it has taken (over a
// WebSocket): the back end stops sending a session's output while 2 MiB of it are untaken (less while keys
// come); a client that reports nothing is served as the events are written.
import { randomBytes } from 'node:crypto';
import http from 'node:http';
import type { Duplex } from 'node:stream';
import { mkdtempSync, rmSync } from 'node:fs';
import { afterAll, afterEach, beforeAll, expect, test } from 'vitest';
import { EVENT_STREAM } from '../index/shared/protocol';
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

// What a test opened (streams, report sockets, sessions), closed after it, also when it failed: a paced stream
// left open would hold back the output of every later test.
const toClose: Array<() => unknown> = [];
afterEach(async () => {
  for (const close of toClose.splice(0).reverse()) await close();
});
async function spawnSession(): Promise<number> {
  const id = await host.invoke<number>('pty_spawn');
  toClose.push(() => host.invoke('pty_close', { id }).catch(() => {}));
  return id;
}

// Opens the stream and collects the sequence numbers of one session's output events and their bytes, and the
// sequence numbers of every session's.
function openStream(query: string, session: () => number | null) {
  const seqs: number[] = [];
  const bytes = new Map<number, number>();
  const bySession = new Map<number, number[]>();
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
          const { id, chunk } = JSON.parse(data);
          if (!bySession.has(id)) bySession.set(id, []);
          bySession.get(id)!.push(seq);
          if (id === session()) {
            seqs.push(seq);
            bytes.set(seq, Buffer.byteLength(chunk));
          }
        }
      });
      resolve();
    });
  });
  const close = () => request.destroy();
  toClose.push(close);
  const bytesOf = (of: number[] = seqs) => of.reduce((sum, seq) => sum + (bytes.get(seq) ?? 0), 0);
  return { seqs, bySession, bytesOf, opened, close };
}

// A bare WebSocket client (this Node has none): the handshake, then masked text frames.
function openReports(
  query: string,
  origin?: string,
): Promise<{ send: (text: string) => void; close: () => void }> {
  return new Promise((resolve, reject) => {
    const request = http.get(`${host.url}${EVENT_STREAM.takenPath}?${query}`, {
      headers: {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': randomBytes(16).toString('base64'),
        ...(origin ? { Origin: origin } : {}),
      },
    });
    request.on('upgrade', (_response, socket: Duplex) => {
      toClose.push(() => socket.destroy());
      resolve({
        send: (text) => {
          const payload = Buffer.from(text);
          const length =
            payload.length < 126
              ? Buffer.from([0x80 | payload.length])
              : Buffer.from([0x80 | 126, payload.length >> 8, payload.length & 0xff]);
          const mask = randomBytes(4);
          const masked = payload.map((byte, i) => byte ^ mask[i % 4]);
          socket.write(Buffer.concat([Buffer.from([0x81]), length, mask, masked]));
        },
        close: () => socket.destroy(),
      });
    });
    request.on('response', (response) => reject(new Error(`no upgrade: ${response.statusCode}`)));
    request.on('error', reject);
  });
}
// The back end's bounds once no key has come for a moment: untaken output past which it sends no more of a
// session, and one event.
const WINDOW_BYTES = 2048 * 1024;
const EVENT_BYTES = 512 * 1024;
const keyed = (client: string) => `key=${encodeURIComponent(host.key)}&client=${client}`;
const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

// A session flooding its terminal, paced for `client`, once the stream holds what it may before a report.
async function heldFlood(client: string) {
  let id: number | null = null;
  const stream = openStream(`&client=${client}&paced=pty-output`, () => id);
  await stream.opened;
  id = await spawnSession();
  await host.invoke('pty_write', { id, data: 'yes pacing-line-of-output\r' });
  await pause(1500);
  const held = stream.seqs.length;
  expect(held).toBeGreaterThan(0);
  return { id, stream, held };
}

test('a reporting client holds a flood at 2 MiB of untaken output until it reports it', async () => {
  const { id, stream, held } = await heldFlood('c1');
  // The event that reached the bound is the last one sent.
  const heldBytes = stream.bytesOf();
  expect(heldBytes).toBeGreaterThanOrEqual(WINDOW_BYTES);
  expect(heldBytes).toBeLessThan(WINDOW_BYTES + EVENT_BYTES);
  await pause(500);
  expect(stream.seqs.length).toBe(held);

  const reports = await openReports(keyed('c1'));
  reports.send(JSON.stringify(stream.seqs));
  await pause(1000);
  expect(stream.seqs.length).toBeGreaterThan(held);
  const sentSince = stream.bytesOf(stream.seqs.slice(held));
  expect(sentSince).toBeGreaterThanOrEqual(WINDOW_BYTES);
  expect(sentSince).toBeLessThan(WINDOW_BYTES + EVENT_BYTES);

  // A client gone releases what it held, so the output flows on to the other listeners (the host notices
  // the close at its next ping, within a few seconds).
  const free = openStream('', () => id);
  await free.opened;
  stream.close();
  for (let waited = 0; waited < 8000 && free.seqs.length <= 100; waited += 250) await pause(250);
  expect(free.seqs.length).toBeGreaterThan(100);
});

test("one session's untaken output holds back no other session's events", async () => {
  const { stream, held } = await heldFlood('c4');
  const reports = await openReports(keyed('c4'));
  const other = await spawnSession();
  await host.invoke('pty_write', { id: other, data: 'yes other-session-line\r' });
  // The other session's events are reported taken as they come; the first one's never.
  const others = () => stream.bySession.get(other) ?? [];
  for (let waited = 0; waited < 15_000 && others().length <= 200; waited += 100) {
    reports.send(JSON.stringify(others()));
    await pause(100);
  }
  expect(others().length).toBeGreaterThan(200);
  expect(stream.seqs.length).toBe(held);
});

test("a reports socket needs the key and the host's own origin; messages that are not arrays of seqs release nothing", async () => {
  await expect(openReports('client=c2')).rejects.toThrow();
  await expect(openReports('key=wrong&client=c2')).rejects.toThrow();
  await expect(openReports(keyed('c2'), 'http://example.com')).rejects.toThrow();
  (await openReports(keyed('c2'), host.url)).close();

  const { stream, held } = await heldFlood('c2');
  const reports = await openReports(keyed('c2'));
  for (const message of ['nope', '{"seqs": [1]}', '[]', JSON.stringify(stream.seqs.map(String))]) reports.send(message);
  // Another client's report releases nothing of this one's.
  const stranger = await openReports(keyed('c3'));
  stranger.send(JSON.stringify(stream.seqs));
  await pause(1000);
  expect(stream.seqs.length).toBe(held);
  reports.send(JSON.stringify(stream.seqs));
  await pause(1000);
  expect(stream.seqs.length).toBeGreaterThan(held);
});
