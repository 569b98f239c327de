// Typing in the "Title" field of a graph with 4 equations at 2000 samples against the template bar chart, in
// the same run: the median time from a key event to the frame after it, in Debian's Chromium. Builds
// bench/graph-typing (the Graph editor alone) and serves it with a stand-in for the two file commands it uses.
// Usage: node bench/graph-typing.mjs [KEYS]   (from the repository root; uses frontend/node_modules)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join } from 'node:path';

const require = createRequire(new URL('../frontend/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const keys = Number(process.argv[2] ?? 150);
const out = '/var/tmp/quorvella-graph-typing-bench';

execFileSync(join('frontend/node_modules/.bin/vite'), ['build', '--config', 'bench/graph-typing/vite.config.mjs'], {
  stdio: 'inherit',
});

const files = {
  bar: JSON.stringify({}),
  equations: JSON.stringify({
    mode: 'math',
    math: {
      exprs: [
        { text: 'sin(x) * 4', color: '#2f5fc4' },
        { text: 'x^3 / 50 - x', color: '#d9601f' },
        { text: 'exp(-x^2 / 8) * 8 - 2', color: '#148a72' },
        { text: 'tan(x / 3)', color: '#cf9200' },
      ],
      window: { xmin: -10, xmax: 10, ymin: -10, ymax: 10 },
      samples: 2000,
    },
  }),
};
let current = 'bar';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
const server = createServer((request, response) => {
  if (request.url.startsWith('/ipc/')) {
    const command = decodeURIComponent(request.url.slice(5));
    response.setHeader('X-Quorvella-Status', 'ok');
    response.end(command === 'read_text_file' ? JSON.stringify(files[current]) : 'null');
    return;
  }
  const path = join(out, request.url === '/' ? 'index.html' : request.url.split('?')[0]);
  try {
    response.setHeader('Content-Type', types[extname(path)] ?? 'application/octet-stream');
    response.end(readFileSync(path));
  } catch {
    response.statusCode = 404;
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.floor(values.length * p)];
async function typeInto(name) {
  current = name;
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(url);
  await page.waitForSelector('.editor-save.saved');
  await page.waitForSelector('.graph-canvas canvas');
  const points = await page.evaluate(() => document.querySelectorAll('.expr-row input[aria-label^="Equation"]').length);
  await page.getByLabel('Title').click();
  await page.evaluate(() => (window.typingSamples.length = 0));
  for (let i = 0; i < keys; i++) {
    await page.keyboard.press(i % 12 === 11 ? 'Space' : 'KeyA');
    await page.waitForFunction((n) => window.typingSamples.length > n, i);
  }
  const samples = await page.evaluate(() => window.typingSamples);
  await page.close();
  const round = (value) => Math.round(value * 10) / 10;
  return { equations: points, medianMs: round(median(samples)), p90Ms: round(percentile(samples, 0.9)) };
}
const bar = await typeInto('bar');
const equations = await typeInto('equations');
console.log(JSON.stringify({ keys, bar, equations, ratio: Math.round((equations.medianMs / bar.medianMs) * 100) / 100 }));
await browser.close();
server.close();
