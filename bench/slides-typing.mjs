// Typing in the "X" field of a box on a 60-slide deck (5 elements each) against a 1-slide deck, in the same
// run: the median time from a key event to the frame after it, in Debian's Chromium. Builds
// bench/editor-typing with the Slideshow editor and serves it with a stand-in for the two file commands.
// Usage: node bench/slides-typing.mjs [KEYS] [ROUNDS]   (from the repository root; uses frontend/node_modules)
import { median, startEditorBench } from './editor-typing/server.mjs';

const keys = Number(process.argv[2] ?? 120);
const rounds = Number(process.argv[3] ?? 2);

let next = 0;
const id = () => `00000000-0000-4000-8000-${String((next += 1)).padStart(12, '0')}`;
function slide(n) {
  return {
    id: id(),
    background: '#ffffff',
    elements: [
      { id: id(), type: 'text', x: 80, y: 40, w: 800, h: 90, html: `<p>Slide ${n + 1}: <b>cells</b> and energy</p>`, fontSize: 40 },
      { id: id(), type: 'text', x: 80, y: 150, w: 500, h: 300, html: '<ul><li>one point</li><li>another point</li><li>a third</li></ul>' },
      { id: id(), type: 'shape', shape: 'rect', x: 620, y: 160, w: 260, h: 160, fill: '#c9def7', stroke: '#131210' },
      { id: id(), type: 'shape', shape: 'ellipse', x: 640, y: 340, w: 200, h: 120, fill: '#f7dec9' },
      { id: id(), type: 'shape', shape: 'line', x: 80, y: 470, w: 800, h: 40, stroke: '#131210' },
    ],
  };
}
const deckOf = (count) => JSON.stringify({ kind: 'quorvella/slides', v: 1, size: { w: 960, h: 540 }, slides: Array.from({ length: count }, (_, n) => slide(n)) });
const files = { one: deckOf(1), sixty: deckOf(60) };
const bench = await startEditorBench('qvslides', files);
// Selects the third element (the rectangle) of the first slide and types into X: two digits, then two
// Backspaces (the last leaves the field empty, which keeps the value), so the box moves on three keys of four.
async function typeInto(name) {
  const page = await bench.browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(bench.show(name));
  await page.waitForSelector('.editor-save.saved');
  await page.locator('.slide-stage .slide-el').nth(2).dispatchEvent('mousedown');
  const x = page.locator('.slide-props input[type=number]').first();
  await x.click();
  await page.evaluate(() => (window.typingSamples.length = 0));
  for (let i = 0; i < keys; i++) {
    await page.keyboard.press(i % 4 >= 2 ? 'Backspace' : `Digit${(i * 7) % 10}`);
    await page.waitForFunction((n) => window.typingSamples.length > n, i);
  }
  const samples = await page.evaluate(() => window.typingSamples);
  const thumbs = await page.locator('.slide-thumb').count();
  await page.close();
  return { medianMs: Math.round(median(samples) * 10) / 10, thumbs };
}
for (let round = 1; round <= rounds; round++) {
  const one = await typeInto('one');
  const sixty = await typeInto('sixty');
  console.log(JSON.stringify({ round, keys, one, sixty, ratio: Math.round((sixty.medianMs / one.medianMs) * 100) / 100 }));
}
await bench.close();
