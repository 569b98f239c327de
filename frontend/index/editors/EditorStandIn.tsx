import type { EditorProps } from './editorProps';
import { EditorTopBar } from './EditorTopBar';

// The frame of an editor that this build does not have yet: its name and Back.
export function EditorStandIn({ node, onBack }: EditorProps) {
  return (
    <div className="editor-frame">
      <EditorTopBar relPath={node.rel_path} saveState="loading" onBack={onBack} />
      <p className="editor-standin">This editor is not available yet.</p>
    </div>
  );
}
