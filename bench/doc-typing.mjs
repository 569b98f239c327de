// Typing in a 50-page document (about 25,000 words) against an empty one, in the same run and in alternating
// rounds: the median time from a key event to the frame after it, in Debian's Chromium. Builds
// bench/editor-typing with the Document editor and serves it with a stand-in for the two file commands it uses.
// Usage: node bench/doc-typing.mjs [KEYS] [ROUNDS]   (from the repository root; uses frontend/node_modules)
import { largeDoc } from './editor-typing/largeDoc.mjs';
import { median, startEditorBench } from './editor-typing/server.mjs';

const keys = Number(process.argv[2] ?? 150);
const rounds = Number(process.argv[3] ?? 5);

const files = {
  empty: JSON.stringify({ kind: 'quorvella/doc', v: 1, doc: { type: 'doc', content: [{ type: 'paragraph' }] } }),
  large: JSON.stringify(largeDoc()),
};
const bench = await startEditorBench('qvdoc', files);
async function open(name) {
  const page = await bench.browser.newPage({ viewport: { width: 1200, height: 900 } });
  await page.goto(bench.show(name));
  await page.waitForSelector('.editor-save.saved');
  await page.click('.ProseMirror');
  await page.keyboard.press('Control+End');
  return { name, page, typed: 0, samples: [] };
}
// One round of keys; then the page's save after the pause is waited for, so it never runs beside the other's keys.
async function typeRound(editor, count) {
  const { page } = editor;
  await page.bringToFront();
  await page.evaluate(() => (window.typingSamples.length = 0));
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(editor.typed++ % 12 === 11 ? 'Space' : 'KeyA');
    await page.waitForFunction((n) => window.typingSamples.length > n, i);
  }
  editor.samples.push(...(await page.evaluate(() => window.typingSamples)));
  await page.waitForSelector('.editor-save.saved');
}
const empty = await open('empty');
const large = await open('large');
// The two alternate in rounds, so a change in the machine's load falls on both.
for (let round = 0; round < rounds; round++) {
  const count = Math.floor(keys / rounds) + (round < keys % rounds ? 1 : 0);
  for (const editor of [empty, large]) await typeRound(editor, count);
}
async function result({ page, samples }) {
  const words = await page.evaluate(() => document.querySelector('.ProseMirror').textContent.split(/\s+/).length);
  return { medianMs: Math.round(median(samples) * 10) / 10, words };
}
const emptyResult = await result(empty);
const largeResult = await result(large);
const ratio = Math.round((largeResult.medianMs / emptyResult.medianMs) * 100) / 100;
console.log(JSON.stringify({ keys, rounds, empty: emptyResult, large: largeResult, ratio }));
await bench.close();
