// DOCX export of a 50-page document (about 25,000 words) against a 5-page one, in the same run, with the
// writer loaded once first. Runs the page's Word writer (html-to-docx) under Node with the page's options,
// then the page's Base64 step (slices of 32768 bytes).
// Usage: node bench/docx-export.mjs [ROUNDS]   (run from the repository; uses frontend/node_modules)
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(new URL('../frontend/package.json', import.meta.url));
const convert = require('html-to-docx');
const rounds = Number(process.argv[2] ?? 5);

const WORDS = 'the student wrote careful notes about cells energy markets rivers poems proofs and history'.split(' ');
function paragraph(seed) {
  const words = [];
  for (let i = 0; i < 100; i++) words.push(WORDS[(seed * 7 + i * 3) % WORDS.length]);
  return `<p>${words.join(' ')}.</p>`;
}
// 500 words a page: five paragraphs, a heading every page, a 3 by 3 table every fifth page.
function documentHtml(pages) {
  const parts = [];
  for (let page = 0; page < pages; page++) {
    parts.push(`<h2>Section ${page + 1}</h2>`);
    for (let p = 0; p < 5; p++) parts.push(paragraph(page * 5 + p));
    if (page % 5 === 4)
      parts.push('<table><tbody>' + '<tr><td><p>a</p></td><td><p>b</p></td><td><p>c</p></td></tr>'.repeat(3) + '</tbody></table>');
  }
  return parts.join('');
}

function toBase64(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 32768) text += String.fromCharCode(...bytes.subarray(at, at + 32768));
  return btoa(text);
}

async function exportOnce(html) {
  const page = `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>${html}</body></html>`;
  const started = performance.now();
  const result = await convert(page, null, { table: { row: { cantSplit: true } }, footer: false, pageNumber: false });
  const bytes = result instanceof Uint8Array ? result : new Uint8Array(await result.arrayBuffer());
  toBase64(bytes);
  return performance.now() - started;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const small = documentHtml(5);
const large = documentHtml(50);
await exportOnce(small); // loads and warms the writer
const times = { small: [], large: [] };
for (let round = 0; round < rounds; round++) {
  times.small.push(await exportOnce(small));
  times.large.push(await exportOnce(large));
}
const words = (html) => html.replace(/<[^>]+>/g, ' ').split(/\s+/).filter(Boolean).length;
const result = {
  words: { small: words(small), large: words(large) },
  medianMs: { small: Math.round(median(times.small)), large: Math.round(median(times.large)) },
};
result.ratio = Math.round((result.medianMs.large / result.medianMs.small) * 100) / 100;
console.log(JSON.stringify(result));
