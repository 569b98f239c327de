// The 50-page document the typing benchmarks use (about 25,000 words): a heading and five paragraphs a page.
// Run as a script, writes it and the one-paragraph document into the folder given:
// node bench/editor-typing/largeDoc.mjs FOLDER   (Long.qvdoc, Short.qvdoc)
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { argv } from 'node:process';
import { fileURLToPath } from 'node:url';

const WORDS = 'the student wrote careful notes about cells energy markets rivers poems proofs and history'.split(' ');
export function largeDoc() {
  const content = [];
  for (let page = 0; page < 50; page++) {
    content.push({ type: 'heading', attrs: { level: 2, textAlign: null }, content: [{ type: 'text', text: `Section ${page + 1}` }] });
    for (let p = 0; p < 5; p++) {
      const words = [];
      for (let i = 0; i < 100; i++) words.push(WORDS[(page * 35 + p * 7 + i * 3) % WORDS.length]);
      content.push({ type: 'paragraph', attrs: { textAlign: null }, content: [{ type: 'text', text: words.join(' ') + '.' }] });
    }
  }
  return { kind: 'quorvella/doc', v: 1, doc: { type: 'doc', content } };
}

if (argv[1] === fileURLToPath(import.meta.url)) {
  const paragraph = { type: 'paragraph', attrs: { textAlign: null }, content: [{ type: 'text', text: 'One paragraph.' }] };
  writeFileSync(join(argv[2], 'Long.qvdoc'), JSON.stringify(largeDoc(), null, 2));
  writeFileSync(join(argv[2], 'Short.qvdoc'), JSON.stringify({ kind: 'quorvella/doc', v: 1, doc: { type: 'doc', content: [paragraph] } }, null, 2));
}
