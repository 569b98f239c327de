import { Editor } from '@tiptap/core';
import { Placeholder as TiptapPlaceholder } from '@tiptap/extension-placeholder';
import { AllSelection, NodeSelection, Selection } from '@tiptap/pm/state';
import { afterEach, describe, expect, it } from 'vitest';
import { docExtensions } from './docSchema';

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function editorWith(html: string, stock: boolean): Editor {
  const extensions = docExtensions().map((extension) =>
    stock && extension.name === 'placeholder'
      ? TiptapPlaceholder.configure({ placeholder: 'Start writing…' })
      : extension,
  );
  const editor = new Editor({ extensions, content: html });
  editors.push(editor);
  return editor;
}

// Every cursor the document allows: the nearest selection to each position, each top-level block selected
// as a node where it can be, and the whole document.
function selections(editor: Editor): Selection[] {
  const { doc } = editor.state;
  const found: Selection[] = [new AllSelection(doc)];
  for (let pos = 0; pos <= doc.content.size; pos++) found.push(Selection.near(doc.resolve(pos)));
  doc.forEach((node, offset) => {
    if (NodeSelection.isSelectable(node)) found.push(NodeSelection.create(doc, offset));
  });
  return found;
}

const DOCUMENTS = [
  ['an empty document', '<p></p>'],
  ['two empty paragraphs', '<p></p><p></p>'],
  ['an empty paragraph between two with text', '<p>one</p><p></p><p>two</p>'],
  ['an empty heading above text', '<h2></h2><p>text</p>'],
  ['a table of empty cells', '<table><tr><td><p></p></td><td><p></p></td></tr></table><p>after</p>'],
  ['a table with one cell written', '<table><tr><td><p>a</p></td><td><p></p></td></tr></table>'],
  ['a list with an empty item', '<ul><li><p>first</p></li><li><p></p></li></ul><p></p>'],
  ['a picture and a rule between empty paragraphs', '<p></p><img src="https://example.org/a.png"><hr><p></p>'],
  ['an empty quote', '<blockquote><p></p></blockquote><p>x</p>'],
];

describe('the placeholder', () => {
  it.each(DOCUMENTS)('marks the same blocks as TipTap’s own for every cursor in %s', (_name, html) => {
    const ours = editorWith(html, false);
    const stock = editorWith(html, true);
    expect(ours.getJSON()).toEqual(stock.getJSON());
    const theirs = selections(stock);
    selections(ours).forEach((selection, i) => {
      ours.view.dispatch(ours.state.tr.setSelection(selection));
      stock.view.dispatch(stock.state.tr.setSelection(theirs[i]));
      expect(ours.view.dom.innerHTML, `${selection.toJSON().type} at ${selection.anchor}`).toBe(
        stock.view.dom.innerHTML,
      );
    });
  });

  it('shows the text in an empty document, and nothing once the editor is read-only', () => {
    const editor = editorWith('<p></p>', false);
    const first = () => editor.view.dom.firstElementChild!;
    expect(first().className).toBe('is-empty is-editor-empty');
    expect(first().getAttribute('data-placeholder')).toBe('Start writing…');
    editor.setEditable(false);
    expect(first().hasAttribute('data-placeholder')).toBe(false);
  });
});
