import { Suspense, lazy, useCallback, useEffect, useState, type ComponentType } from 'react';
import { registerCloseFlush } from '../../shared/bridge';
import { EditorErrorBoundary } from './EditorErrorBoundary';
import type { EditorProps } from './editorProps';
import { flushEditors } from './saveController';
import { ReloadEditorContext } from './useSaveController';

type EditorModule = Promise<{ default: ComponentType<EditorProps> }>;

export const LazyDocEditor = lazy(
  (): EditorModule => import('./DocEditor/DocEditor').then((m) => ({ default: m.DocEditor })),
);
export const LazySlidesEditor = lazy(
  (): EditorModule => import('./SlidesEditor/SlidesEditor').then((m) => ({ default: m.SlidesEditor })),
);
export const LazyGraphEditor = lazy(
  (): EditorModule => import('./GraphEditor/GraphEditor').then((m) => ({ default: m.GraphEditor })),
);

const EDITOR_BY_EXT: Record<string, ComponentType<EditorProps>> = {
  qvdoc: LazyDocEditor,
  qvslides: LazySlidesEditor,
  qvgraph: LazyGraphEditor,
};

// The editor of a file whose ext is in EDITOR_EXTS, keyed by its path so another file mounts a fresh editor.
// A reload (the file changed on disk) mounts a fresh editor on the same file.
export function EditorView({ node, workspaceDir, onBack }: EditorProps) {
  // Stays registered after the view goes: a closed editor's last write may still be under way.
  useEffect(() => registerCloseFlush(flushEditors), []);
  const [opening, setOpening] = useState(0);
  const reload = useCallback(() => setOpening((count) => count + 1), []);
  const Editor = EDITOR_BY_EXT[node.ext.toLowerCase()];
  if (!Editor) return null;
  return (
    <EditorErrorBoundary key={`${opening}:${node.rel_path}`} onBack={onBack}>
      <Suspense fallback={<div className="editor-opening">Opening editor…</div>}>
        <ReloadEditorContext.Provider value={reload}>
          <Editor node={node} workspaceDir={workspaceDir} onBack={onBack} />
        </ReloadEditorContext.Provider>
      </Suspense>
    </EditorErrorBoundary>
  );
}
