import convert from 'html-to-docx';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { applyWordMarks, markForWord, wordHighlight } from './wordMarks';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

// The editor's HTML through the real writer and back: each paragraph's text and its runs' properties.
async function throughWriter(html: string) {
  const page = `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>${markForWord(html)}</body></html>`;
  const zip = await JSZip.loadAsync(await convert(page, null, { footer: false }));
  const xml = applyWordMarks(await zip.file('word/document.xml')!.async('string'));
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  return [...doc.getElementsByTagNameNS(W, 'p')].map((p) => ({
    text: [...p.getElementsByTagNameNS(W, 't')].map((t) => t.textContent).join(''),
    border: p.getElementsByTagNameNS(W, 'pBdr').length > 0,
    runs: [...p.getElementsByTagNameNS(W, 'r')]
      .filter((r) => r.getElementsByTagNameNS(W, 't')[0]?.textContent)
      .map((r) => ({
        text: r.getElementsByTagNameNS(W, 't')[0].textContent,
        props: [...(r.getElementsByTagNameNS(W, 'rPr')[0]?.children ?? [])].map(
          (e) => e.localName + (e.getAttributeNS(W, 'val') ? `=${e.getAttributeNS(W, 'val')}` : ''),
        ),
      })),
  }));
}

describe('Word marks', () => {
  it('carries every character mark, nested ones too, in the order Word reads them', async () => {
    const paragraphs = await throughWriter(
      '<p>plain <em>italic</em> <s>struck</s> <strong><em><u>all three</u></em></strong> ' +
        '<mark data-color="#b7f0d8" style="background-color: #b7f0d8">mint</mark> <mark>plain mark</mark> ' +
        'H<sub>2</sub>O x<sup>2</sup></p>',
    );
    const runs = paragraphs.find((p) => p.text.startsWith('plain'))!.runs.filter((r) => r.text!.trim());
    expect(runs).toEqual([
      { text: 'plain ', props: [] },
      { text: 'italic', props: ['i'] },
      { text: 'struck', props: ['strike'] },
      { text: 'all three', props: ['b', 'i', 'u=single'] },
      { text: 'mint', props: ['highlight=cyan'] },
      { text: 'plain mark', props: ['highlight=yellow'] },
      { text: ' H', props: [] },
      { text: '2', props: ['vertAlign=subscript'] },
      { text: 'O x', props: [] },
      { text: '2', props: ['vertAlign=superscript'] },
    ]);
  });

  it('writes checklist items with their boxes, nested ones indented, and a rule as a bordered paragraph', async () => {
    const item = (checked: boolean, inner: string) =>
      `<li data-checked="${checked}" data-type="taskItem"><label><input type="checkbox"${checked ? ' checked' : ''}>` +
      `<span></span></label><div>${inner}</div></li>`;
    const list = (...items: string[]) => `<ul data-type="taskList">${items.join('')}</ul>`;
    const html = `<p>Before</p>${list(item(true, '<p>Done <em>well</em></p>'), item(false, `<p>To do</p>${list(item(false, '<p>Inner</p>'))}`))}<hr><p>After</p>`;
    const shown = (await throughWriter(html)).filter((p) => p.text || p.border).map((p) => [p.text, p.border]);
    expect(shown).toEqual([
      ['Before', false],
      ['☑ Done well', false],
      ['☐ To do', false],
      ['☐ Inner', false],
      ['', true],
      ['After', false],
    ]);
    expect(markForWord(html)).toContain('<p style="margin-left: 24px;">☐ Inner</p>');
  });

  it.each([
    ['#ffe58a', 'yellow'],
    ['#b7f0d8', 'cyan'],
    ['#ffc9c9', 'red'],
    ['#c9def7', 'cyan'],
    ['#e0b0ff', 'magenta'],
    [null, 'yellow'],
    ['#808080', 'yellow'],
    ['not a colour', 'yellow'],
  ])('highlight %s is Word’s %s', (color, name) => {
    expect(wordHighlight(color)).toBe(name);
  });
});
