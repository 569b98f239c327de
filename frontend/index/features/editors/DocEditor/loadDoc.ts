import type { Editor } from '@tiptap/core';
import { newDoc } from '../formats';

// Loading is not an edit: the content is replaced without reporting a change and out of the undo history, so
// Undo never goes past what was loaded.
function replaceContent(editor: Editor, content: Parameters<Editor['commands']['setContent']>[0]): void {
  editor.chain().setMeta('addToHistory', false).setContent(content, false).run();
}

// Puts the file's `doc` into the editor: the template's empty paragraph when it is missing or null, HTML when it
// is text. Throws, leaving the template, for a file that is not a JSON object or a `doc` the schema cannot take.
export function loadDoc(editor: Editor, file: unknown): void {
  replaceContent(editor, newDoc().doc);
  if (typeof file !== 'object' || file === null || Array.isArray(file)) throw new Error('not a document file');
  const doc = (file as { doc?: unknown }).doc;
  if (doc === undefined || doc === null) return;
  if (typeof doc === 'string') {
    replaceContent(editor, doc);
    return;
  }
  let node;
  try {
    node = editor.schema.nodeFromJSON(doc);
    node.check();
  } catch (error) {
    throw new Error(`the document does not fit this editor (${error instanceof Error ? error.message : String(error)})`);
  }
  if (node.type !== editor.schema.topNodeType) throw new Error('the document does not fit this editor');
  replaceContent(editor, node);
}
