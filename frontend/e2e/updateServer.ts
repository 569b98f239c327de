// A local HTTPS update server with a throw-away authority and minisign key, and the test host's options for it.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { arch } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { makeCertificates, type Certificates } from './assistantSupport';
import { appVersion } from './harness';

const serverScript = resolve(__dirname, '../../tests/support/update_server.py');
const ARCH: Record<string, string> = { x64: 'x86_64', arm64: 'aarch64', arm: 'arm', ia32: 'x86' };
export const ENDPOINT_PATH = '/updates/{{target}}/{{arch}}/{{current_version}}';
// Where the updater of this machine asks for a release.
export const recordPath = `updates/linux/${ARCH[arch()] ?? arch()}/${appVersion}`;

// A minisign key pair made with Debian's minisign, kept in `dir`.
export type SigningKey = { dir: string; publicKeySetting: string; sign: (file: string) => string };

export function makeSigningKey(): SigningKey {
  const dir = mkdtempSync('/var/tmp/quorvella-e2e-minisign-');
  const made = spawnSync('minisign', ['-G', '-W', '-p', join(dir, 'key.pub'), '-s', join(dir, 'key.sec')], { stdio: 'ignore' });
  if (made.status !== 0) throw new Error('minisign -G failed');
  return {
    dir,
    publicKeySetting: readFileSync(join(dir, 'key.pub')).toString('base64'),
    sign: (file) => {
      const signature = join(dir, 'last.minisig');
      const run = spawnSync('minisign', ['-S', '-s', join(dir, 'key.sec'), '-m', file, '-x', signature], { stdio: 'ignore' });
      if (run.status !== 0) throw new Error('minisign -S failed');
      return readFileSync(signature, 'utf8');
    },
  };
}

export type Release = {
  version: string;
  bytes: Buffer;
  // Bytes served in place of the signed ones.
  served?: Buffer;
  // Sends only this many bytes of the file, then closes.
  cut?: number;
  // Signs with this key instead of the server's.
  signer?: SigningKey;
};

export type UpdateServer = {
  base: string;
  certs: Certificates;
  key: SigningKey;
  root: string;
  // Writes the release record (and its file) the endpoint answers; `raw` writes the text as it is.
  publish: (release: Release) => void;
  publishRaw: (text: string) => void;
  // Paths asked for so far.
  requests: () => string[];
  stop: () => void;
};

export async function startUpdateServer(): Promise<UpdateServer> {
  const certs = makeCertificates();
  const key = makeSigningKey();
  const root = mkdtempSync('/var/tmp/quorvella-e2e-updates-');
  const child: ChildProcess = spawn(
    'python3',
    [serverScript, '--cert', certs.cert, '--key', certs.key, '--root', root, '--lifetime', '600'],
    { stdio: ['pipe', 'pipe', 'inherit'] },
  );
  const lines = createInterface({ input: child.stdout! });
  const paths: string[] = [];
  const port = await new Promise<number>((resolvePort, reject) => {
    lines.on('line', (line) => {
      const entry = JSON.parse(line);
      if ('port' in entry) resolvePort(entry.port);
      else paths.push(entry.path);
    });
    child.once('exit', (code) => reject(new Error(`update server exited with ${code}`)));
  });
  const base = `https://127.0.0.1:${port}`;
  const write = (path: string, data: string | Buffer) => {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), data);
  };
  return {
    base,
    certs,
    key,
    root,
    publish: ({ version, bytes, served, cut, signer = key }) => {
      const name = `files/quorvella-${version}`;
      write(name, bytes);
      const signature = signer.sign(join(root, name));
      if (served) write(name, served);
      const url = `${base}/${name}${cut === undefined ? '' : `?cut=${cut}`}`;
      write(recordPath, JSON.stringify({ version, notes: `Release ${version}`, pub_date: '2026-12-01T00:00:00Z', url, signature }));
    },
    publishRaw: (text) => write(recordPath, text),
    requests: () => [...paths],
    stop: () => {
      child.stdin?.end();
      child.kill();
      for (const dir of [certs.dir, key.dir, root]) rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The test host's options for the real updater against `server`, replacing `installFile`.
export function updaterArgs(server: Pick<UpdateServer, 'base' | 'certs' | 'key'>, installFile: string): string[] {
  return [
    '--update-endpoint', `${server.base}${ENDPOINT_PATH}`,
    '--update-pubkey', server.key.publicKeySetting,
    '--update-ca', server.certs.ca,
    '--update-install', installFile,
  ];
}
