import { Extension, isNodeEmpty } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

type Block = { node: ProseMirrorNode; pos: number };

// The top-level blocks whose range, ends included, holds `pos`: one, or two where it falls between them.
function blocksAt(doc: ProseMirrorNode, pos: number): Block[] {
  const blocks: Block[] = [];
  const before = doc.childBefore(pos);
  if (before.node) blocks.push({ node: before.node, pos: before.offset });
  const after = doc.childAfter(pos);
  if (after.node && (!before.node || after.index !== before.index)) blocks.push({ node: after.node, pos: after.offset });
  return blocks;
}

function isEmptyDoc(doc: ProseMirrorNode): boolean {
  for (let i = 0; i < doc.childCount; i++) if (!isNodeEmpty(doc.child(i))) return false;
  return true;
}

// An empty top-level block holding the cursor gets `is-empty` and the placeholder text as `data-placeholder`,
// and `is-editor-empty` too when the whole document is empty. Only the blocks at the cursor are looked at, so a
// keystroke costs the same in a long document as in a short one.
export const Placeholder = Extension.create<{ placeholder: string }>({
  name: 'placeholder',
  addOptions() {
    return { placeholder: '' };
  },
  addProseMirrorPlugins() {
    const { editor, options } = this;
    return [
      new Plugin({
        key: new PluginKey('placeholder'),
        props: {
          decorations: ({ doc, selection }) => {
            if (!editor.isEditable) return null;
            const empty = blocksAt(doc, selection.anchor).filter(({ node }) => !node.isLeaf && isNodeEmpty(node));
            if (empty.length === 0) return DecorationSet.empty;
            const className = isEmptyDoc(doc) ? 'is-empty is-editor-empty' : 'is-empty';
            return DecorationSet.create(
              doc,
              empty.map(({ node, pos }) =>
                Decoration.node(pos, pos + node.nodeSize, { class: className, 'data-placeholder': options.placeholder }),
              ),
            );
          },
        },
      }),
    ];
  },
});
