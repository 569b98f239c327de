import type { Editor } from '@tiptap/core';
import { newDoc } from '../formats';

// Puts the file's `doc` into the editor without reporting a change: the template's empty paragraph when it is
// missing or null, HTML when it is text. Throws, leaving the template, for a file that is not a JSON object
// or a `doc` the schema cannot take.
export function loadDoc(editor: Editor, file: unknown): void {
  editor.commands.setContent(newDoc().doc, false);
  if (typeof file !== 'object' || file === null || Array.isArray(file)) throw new Error('not a document file');
  const doc = (file as { doc?: unknown }).doc;
  if (doc === undefined || doc === null) return;
  if (typeof doc === 'string') {
    editor.commands.setContent(doc, false);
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
  editor.commands.setContent(node, false);
}
