// The assistant in Chromium against the test host: the context builder against plain reads and pdf.js alone,
// and the chat's streaming against a bare event handler, each pair measured in the same page and run.
// Usage (from frontend/): QUORVELLA_BUILD=../build ../scripts/with-test-session.sh npx vite-node ../bench/assistant-testhost.ts
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { aiArgs, makeCertificates, makePdf, openTestPage, startFakeAi, streamed } from '../frontend/e2e/assistantSupport';
import { launchBrowser, startHost } from '../frontend/e2e/harness';

// An optional argument runs one half: "streaming" or "context".
const part = process.argv[2];
const ROUNDS = 5;
const SENDS = 50;
const root = mkdtempSync('/var/tmp/quorvella-bench-assistant-');
const ws = join(root, 'ws');
mkdirSync(join(ws, '.quorvella'), { recursive: true });
mkdirSync(join(ws, 'Small'));
mkdirSync(join(ws, 'Book'));
for (let i = 0; i < 200; i++) writeFileSync(join(ws, `Small/notes-${String(i).padStart(3, '0')}.txt`), `Week ${i} notes. `.repeat(30));
const line = 'The cell membrane controls what enters and leaves the cell; proteins carry ions across it.';
writeFileSync(join(ws, 'Book/book.pdf'), makePdf(Array.from({ length: 100 }, (_, i) => `${i + 1}. ${line}`)));

const certs = makeCertificates();
const long = Array.from({ length: 5000 }, () => 'abcd');
const fake = await startFakeAi(certs, {
  '/openai/v1/models': [{ status: 200, body: '{"data": []}' }],
  '/openai/v1/chat/completions': [...Array.from({ length: SENDS }, () => streamed(['Hi there'])), streamed(long)],
});
const host = await startHost({ config: { setupComplete: true, workspaceDir: ws }, args: aiArgs(fake, certs) });
await host.invoke('ai_set_key', { providerId: 'groq', key: 'gsk_benchmark_key_0123456789' });
const browser = await launchBrowser();
const { page } = await openTestPage(browser, host, 'bench');
await page.waitForFunction(() => 'bench' in window);

type Bench = {
  listFiles: () => Promise<Array<{ name: string; rel_path: string; children: Array<{ rel_path: string }> }>>;
  clearCache: () => void;
  build: (scope: unknown, tree: unknown, budget: number) => Promise<string>;
  readEach: (paths: string[]) => Promise<void>;
  pdfAlone: (relPath: string) => Promise<{ ms: number; chars: number }>;
  expect: (length: number) => void;
  marks: { plainFirst: number; plainLast: number; chatFirst: number; chatLast: number };
};
declare const bench: Bench;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(1)} ms`;

async function contextRounds(page: Page, folder: string) {
  return page.evaluate(
    async ({ folder, rounds }) => {
      const tree = await bench.listFiles();
      const cls = tree.find((entry) => entry.name === folder)!;
      const paths = cls.children.map((c) => c.rel_path);
      const out: Array<{ build: number; reference: number; again: number; length: number }> = [];
      for (let r = 0; r < rounds; r++) {
        bench.clearCache();
        let t = performance.now();
        const context = await bench.build({ kind: 'class', cls }, tree, 120000);
        const build = performance.now() - t;
        t = performance.now();
        await bench.build({ kind: 'class', cls }, tree, 120000);
        const again = performance.now() - t;
        let reference: number;
        if (folder === 'Book') {
          reference = (await bench.pdfAlone(paths[0])).ms;
        } else {
          t = performance.now();
          await bench.readEach(paths);
          reference = performance.now() - t;
        }
        out.push({ build, reference, again, length: context.length });
      }
      return out;
    },
    { folder, rounds: ROUNDS },
  );
}

async function sendAndWait(text: string, length: number) {
  await page.evaluate((n) => bench.expect(n), length);
  await page.getByPlaceholder('Message your free AI…').fill(text);
  await page.getByPlaceholder('Message your free AI…').press('Enter');
  await page.waitForFunction(() => bench.marks.chatLast > 0 && bench.marks.plainLast > 0, null, { timeout: 60_000 });
  await page.getByRole('button', { name: 'Send' }).waitFor({ timeout: 60_000 });
  return page.evaluate(() => ({ ...bench.marks }));
}

async function streaming() {
  const lags: number[] = [];
  for (let i = 0; i < SENDS; i++) {
    const marks = await sendAndWait(`hello ${i}`, 'Hi there'.length);
    lags.push(marks.chatFirst - marks.plainFirst);
  }
  lags.sort((a, b) => a - b);
  const at = (q: number) => ms(lags[Math.floor(SENDS * q)]);
  console.log(
    `first chunk on screen after the plain element, ${SENDS} sends (goal p95 ≤ 16 ms): p50 ${at(0.5)}, p95 ${at(0.95)}, worst ${ms(lags.at(-1)!)}`,
  );
  const big = await sendAndWait('a long one', 20000);
  const plainTime = big.plainLast - big.plainFirst;
  const chatTime = big.chatLast - big.plainFirst;
  console.log(
    `20,000 characters in 5,000 chunks (goal ≤ 2×): plain element ${ms(plainTime)}, chat ${ms(chatTime)}: ${(chatTime / plainTime).toFixed(2)}×`,
  );
}

async function contexts() {
  let reads = 0;
  page.on('request', (request) => {
    if (/\/ipc\/read_(text_file|file_base64)$/.test(request.url())) reads++;
  });
  for (const [folder, what, reference, goal] of [
    ['Small', '200 small text files', '200 read_text_file calls', 1.3],
    ['Book', 'a 100-page PDF (60 pages read)', 'pdf.js alone on the same bytes', 1.5],
  ] as const) {
    const rounds = await contextRounds(page, folder);
    console.log(`buildContext, ${what}, against ${reference} (goal ≤ ${goal}×):`);
    for (const r of rounds) {
      console.log(
        `  ${ms(r.build)} vs ${ms(r.reference)}: ${(r.build / r.reference).toFixed(2)}×; second build ${ms(r.again)}; ${r.length} characters`,
      );
    }
    console.log(`  median ratio ${median(rounds.map((r) => r.build / r.reference)).toFixed(2)}×`);
  }
  console.log(`file reads: ${reads} (each round reads the class once for the build and once for the reference)`);
}

// The streaming first: on a page that had sent thousands of commands, answers stopped arriving.
if (part !== 'context') await streaming();
if (part !== 'streaming') await contexts();

await browser.close();
await host.stop();
fake.stop();
rmSync(root, { recursive: true, force: true });
rmSync(certs.dir, { recursive: true, force: true });
process.exit(0);
