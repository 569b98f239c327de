import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { newDoc } from '../formats';
import { docExtensions } from './docSchema';
import { loadDoc } from './loadDoc';

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

function editorWith(html: string) {
  editor = new Editor({ extensions: docExtensions(), content: html });
  editor.commands.selectAll();
  return editor;
}

const textMarks = (e: Editor) => e.getJSON().content![0].content![0].marks ?? [];

describe('the document schema', () => {
  it('sets and removes a font family; an empty text style goes', () => {
    const e = editorWith('<p>Hello</p>');
    e.commands.setFontFamily('Georgia, serif');
    expect(textMarks(e)).toEqual([
      { type: 'textStyle', attrs: { color: null, fontSize: null, fontFamily: 'Georgia, serif' } },
    ]);
    e.commands.unsetFontFamily();
    expect(textMarks(e)).toEqual([]);
  });

  it('sets a font size and clears only the size', () => {
    const e = editorWith('<p>Hello</p>');
    e.chain().setColor('#bc2016').setFontSize('24px').run();
    expect(textMarks(e)[0].attrs).toMatchObject({ fontSize: '24px', color: '#bc2016' });
    expect(e.getHTML()).toMatch(/font-size: ?24px/);
    e.commands.unsetFontSize();
    expect(textMarks(e)[0].attrs).toMatchObject({ fontSize: null, color: '#bc2016' });
  });

  it('reads an inline font size from HTML, and none from an empty one', () => {
    expect(textMarks(editorWith('<p><span style="font-size: 18px">a</span></p>'))[0].attrs!.fontSize).toBe('18px');
    editor!.destroy();
    expect(textMarks(editorWith('<p><span style="color: #ff0000">a</span></p>'))[0].attrs!.fontSize).toBeNull();
  });

  it('toggles a highlight colour off, and replaces another colour', () => {
    const e = editorWith('<p>Hello</p>');
    e.commands.toggleHighlight({ color: '#b7f0d8' });
    expect(textMarks(e)).toEqual([{ type: 'highlight', attrs: { color: '#b7f0d8' } }]);
    e.commands.toggleHighlight({ color: '#ffc9c9' });
    expect(textMarks(e)).toEqual([{ type: 'highlight', attrs: { color: '#ffc9c9' } }]);
    e.commands.toggleHighlight({ color: '#ffc9c9' });
    expect(textMarks(e)).toEqual([]);
  });

  it('inserts a 3 by 3 table whose first row is a header row', () => {
    const e = editorWith('<p></p>');
    e.commands.insertTable({ rows: 3, cols: 3, withHeaderRow: true });
    const table = e.getJSON().content!.find((node) => node.type === 'table')!;
    expect(table.content!.map((row) => row.content!.map((cell) => cell.type))).toEqual([
      ['tableHeader', 'tableHeader', 'tableHeader'],
      ['tableCell', 'tableCell', 'tableCell'],
      ['tableCell', 'tableCell', 'tableCell'],
    ]);
    expect(table.content![0].content![0].attrs).toEqual({ colspan: 1, rowspan: 1, colwidth: null });
  });

  it('keeps link defaults and refuses script addresses', () => {
    const e = editorWith('<p>Hello</p>');
    e.commands.setLink({ href: 'https://example.org' });
    expect(textMarks(e)).toEqual([
      {
        type: 'link',
        attrs: { href: 'https://example.org', target: '_blank', rel: 'noopener noreferrer nofollow', class: null },
      },
    ]);
    e.commands.unsetLink();
    e.commands.setLink({ href: 'javascript:alert(1)' });
    expect(textMarks(e)).toEqual([]);
  });
});

describe('loadDoc', () => {
  const paragraph = (text: string) => ({
    type: 'doc',
    content: [{ type: 'paragraph', attrs: { textAlign: null }, content: [{ type: 'text', text }] }],
  });

  it.each([
    ['a saved document', { kind: 'quorvella/doc', v: 1, doc: paragraph('Hi') }, paragraph('Hi')],
    ['a null doc', { kind: 'quorvella/doc', v: 1, doc: null }, null],
    ['no doc', { kind: 'quorvella/doc' }, null],
    ['a doc given as HTML', { doc: '<p>Hi</p>' }, paragraph('Hi')],
  ])('opens %s', (_, file, doc) => {
    editor = new Editor({ extensions: docExtensions() });
    loadDoc(editor, file);
    const empty = { type: 'doc', content: [{ type: 'paragraph', attrs: { textAlign: null } }] };
    expect(editor.getJSON()).toEqual(doc ?? empty);
    expect(newDoc().doc.type).toBe('doc');
  });

  it.each([
    ['not an object', [1, 2], 'not a document file'],
    ['null', null, 'not a document file'],
    ['an unknown node type', { doc: { type: 'doc', content: [{ type: 'video' }] } }, 'does not fit'],
    ['content in the wrong place', { doc: { type: 'doc', content: [{ type: 'text', text: 'loose' }] } }, 'does not fit'],
    ['a root that is not a document', { doc: { type: 'paragraph' } }, 'does not fit'],
  ])('refuses %s and leaves the empty template', (_, file, message) => {
    editor = new Editor({ extensions: docExtensions(), content: '<p>before</p>' });
    expect(() => loadDoc(editor!, file)).toThrow(message);
    expect(editor.getText()).toBe('');
  });
});
