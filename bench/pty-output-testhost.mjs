// Output throughput of a terminal session: `cat` of a large file inside a session, every "pty-output" event
// taken from the test host's event stream, beside a plain `cat` of the same file through a bare pseudo
// terminal to /dev/null. Checks that no byte is lost or reordered (SHA-256) and reports the test host's
// peak memory.
// Usage: node bench/pty-output-testhost.mjs [BUILD_DIR] [MIB] [FILE]   (FILE: use this file instead of MIB)
import { spawn, spawnSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const given = process.argv[4] ? resolve(process.argv[4]) : null;

const scratch = mkdtempSync('/var/tmp/quorvella-bench-');
const workspace = join(scratch, 'workspace');
const configHome = join(scratch, 'config');
mkdirSync(workspace);
mkdirSync(join(configHome, 'app.quorvella.desktop'), { recursive: true });
writeFileSync(
  join(configHome, 'app.quorvella.desktop', 'config.json'),
  JSON.stringify({ workspaceDir: workspace, setupComplete: true, terminalEnabled: true }),
);

// Printable text in lines, so the page's UTF-8 text equals the file's bytes.
const file = given ?? join(workspace, 'big.txt');
if (!given) {
  const mib = Number(process.argv[3] ?? 100);
  const line = 64;
  const lines = Math.floor((mib * 1024 * 1024) / (line + 1));
  const text = randomBytes((lines * line * 3) / 4).toString('base64');
  const parts = [];
  for (let i = 0; i < lines; i++) parts.push(text.slice(i * line, (i + 1) * line), '\n');
  writeFileSync(file, parts.join(''));
}
const content = readFileSync(file);
const mib = content.length / (1024 * 1024);
const expected = createHash('sha256').update(content).digest('hex');

function plainCat() {
  const start = process.hrtime.bigint();
  const run = spawnSync('script', ['-q', '-e', '-c', `stty raw -echo; cat '${file}'`, '/dev/null'], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  if (run.status !== 0) throw new Error('plain cat through script(1) failed');
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const home = join(scratch, 'home');
mkdirSync(home);
const host = spawn(join(build, 'src/testhost/quorvella-testhost'), ['--port', '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
  env: { ...process.env, HOME: home, XDG_CONFIG_HOME: configHome },
});
const first = await new Promise((r) => host.stdout.once('data', (d) => r(String(d))));
const url = /url=(\S+)/.exec(first)[1];
const key = /key=(\S+)/.exec(first)[1];

function ipc(command, args) {
  return new Promise((resolveCall, reject) => {
    const request = http.request(`${url}/ipc/${command}`, { method: 'POST', headers: { 'X-Quorvella-Key': key } }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (d) => (body += d));
      response.on('end', () => {
        const value = JSON.parse(body);
        if (response.headers['x-quorvella-status'] === 'ok') resolveCall(value);
        else reject(new Error(`${command}: ${value}`));
      });
    });
    request.on('error', reject);
    request.end(JSON.stringify(args));
  });
}

// Markers written with an octal escape, so the echo of the typed line does not contain them.
const startMarker = 'QVASTART';
const endMarker = 'QVAEND';
let sessionId = null;
let events = 0;
let received = 0;
let startedAt = null;
let finishedAt = null;
let tail = '';
const hash = createHash('sha256');
let resolveDone;
const done = new Promise((r) => (resolveDone = r));

function take(chunk) {
  if (finishedAt !== null) return;
  let text = tail + chunk;
  if (startedAt === null) {
    const at = text.indexOf(startMarker);
    if (at < 0) {
      tail = text.slice(-(startMarker.length - 1));
      return;
    }
    startedAt = process.hrtime.bigint();
    text = text.slice(at + startMarker.length);
  }
  const end = text.indexOf(endMarker);
  const keep = end >= 0 ? end : Math.max(0, text.length - (endMarker.length - 1));
  const body = Buffer.from(text.slice(0, keep), 'utf8');
  hash.update(body);
  received += body.length;
  tail = end >= 0 ? '' : text.slice(keep);
  if (end >= 0) {
    finishedAt = process.hrtime.bigint();
    resolveDone();
  }
}

await new Promise((connected) => {
  http.get(`${url}/events?key=${encodeURIComponent(key)}`, (response) => {
    response.setEncoding('utf8');
    let buffer = '';
    response.on('data', (data) => {
      buffer += data;
      let from = 0;
      let cut;
      while ((cut = buffer.indexOf('\n\n', from)) >= 0) {
        const frame = buffer.slice(from, cut);
        from = cut + 2;
        let name = '';
        let payload = '';
        for (const line of frame.split('\n')) {
          if (line.startsWith('event: ')) name = line.slice(7);
          else if (line.startsWith('data: ')) payload = line.slice(6);
        }
        if (name !== 'pty-output') continue;
        const output = JSON.parse(payload);
        if (output.id !== sessionId) continue;
        events++;
        take(output.chunk);
      }
      buffer = buffer.slice(from);
    });
    connected();
  });
});

const plainSeconds = Math.min(plainCat(), plainCat());
sessionId = await ipc('pty_spawn', {});
await ipc('pty_write', {
  id: sessionId,
  data: `stty raw -echo; printf 'QV\\101START'; cat '${file}'; printf 'QV\\101END'; stty sane\r`,
});
await done;
const sessionSeconds = Number(finishedAt - startedAt) / 1e9;
const status = readFileSync(`/proc/${host.pid}/status`, 'utf8');
const peak = /VmHWM:\s+(\d+) kB/.exec(status)[1];
await ipc('pty_close', { id: sessionId });
host.kill();
rmSync(scratch, { recursive: true, force: true });

const intact = received === content.length && hash.digest('hex') === expected;
const rate = (bytes, seconds) => (bytes / seconds / (1024 * 1024)).toFixed(1);
console.log(`pty output through the test host: ${mib.toFixed(1)} MiB in ${sessionSeconds.toFixed(2)} s, ${rate(content.length, sessionSeconds)} MiB/s, ${events} events`);
console.log(`plain cat through a bare pseudo terminal: ${plainSeconds.toFixed(2)} s, ${rate(content.length, plainSeconds)} MiB/s`);
console.log(`test host peak memory (VmHWM): ${(Number(peak) / 1024).toFixed(1)} MiB`);
console.log(`bytes ${intact ? 'intact' : 'LOST OR REORDERED'}: ${received} of ${content.length}, sha256 ${intact ? 'matches' : 'differs'}`);
process.exit(intact ? 0 : 1);
