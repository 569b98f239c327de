// Typing in the "Title" field of a graph with 4 equations at 2000 samples against the template bar chart, in
// the same run: the median time from a key event to the frame after it, in Debian's Chromium. Builds
// bench/editor-typing with the Graph editor and serves it with a stand-in for the two file commands it uses.
// Usage: node bench/graph-typing.mjs [KEYS]   (from the repository root; uses frontend/node_modules)
import { median, percentile, startEditorBench } from './editor-typing/server.mjs';

const keys = Number(process.argv[2] ?? 150);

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
const bench = await startEditorBench('qvgraph', files);
async function typeInto(name) {
  const page = await bench.browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(bench.show(name));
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
await bench.close();
