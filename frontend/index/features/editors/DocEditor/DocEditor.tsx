import '../../../../styles/editors.css';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import { EditorContent, useEditor } from '@tiptap/react';
import { useCallback, useRef } from 'react';
import { exportDocx, exportHtml } from '../exporters/exporters';
import { EDITOR_TOAST_MS, EditorToast } from '../EditorToast';
import { useToast } from '../../../shared/useToast';
import { EditorTopBar } from '../EditorTopBar';
import type { EditorProps } from '../editorProps';
import { writeJsonDoc } from '../formats';
import { baseName, folderOf } from '../../../shared/pathParts';
import { useEditorFile } from '../useEditorFile';
import { useSaveController } from '../useSaveController';
import { backendApi } from '../../../shared/backendApi';
import { convertFileSrc } from '../../../shared/bridge';
import { openDialog } from '../../../shared/desktop';
import { joinPath } from '../../../shared/joinPath';
import { DocExportMenu, type ExportChoice } from './DocExportMenu';
import { DocToolbar } from './DocToolbar';
import { docExtensions } from './docSchema';
import { loadDoc } from './loadDoc';
import { printDocument } from './printDocument';
import { failureText } from '../../../shared/failureText';

const SAVE_DELAY_MS = 700;
const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'bmp'];

export function DocEditor({ node, workspaceDir, onBack }: EditorProps) {
  const relPath = node.rel_path;
  const folder = folderOf(relPath);
  const toast = useToast(EDITOR_TOAST_MS);
  // The current document, kept by reference on each change; it is turned into JSON only when written.
  const docRef = useRef<ProseMirrorNode | null>(null);
  const { state: saveState, controller, reloadOutside } = useSaveController({
    path: relPath,
    delayMs: SAVE_DELAY_MS,
    closeWrite: 'changed',
    snapshot: () => ({ kind: 'quorvella/doc', v: 1, doc: docRef.current?.toJSON() }),
    write: writeJsonDoc,
    onError: toast.show,
  });

  const editor = useEditor({
    extensions: docExtensions(),
    shouldRerenderOnTransaction: false,
    onUpdate: ({ editor: current }) => {
      docRef.current = current.state.doc;
      controller.changed();
    },
  });

  const showToast = toast.show;
  useEditorFile({
    relPath,
    controller,
    showToast,
    shownIn: editor,
    loaded: (file) => {
      loadDoc(editor!, file);
      docRef.current = editor!.state.doc;
    },
    unreadable: () => {
      docRef.current = editor!.state.doc;
    },
  });

  const editLink = useCallback(() => {
    if (!editor) return;
    const current = editor.getAttributes('link').href as string | undefined;
    const answer = window.prompt('Link URL', current ?? 'https://');
    if (answer === null) return;
    if (answer === '') editor.chain().focus().extendMarkRange('link').unsetLink().run();
    else editor.chain().focus().extendMarkRange('link').setLink({ href: answer }).run();
  }, [editor]);

  const insertImage = useCallback(async () => {
    if (!editor) return;
    const picked = await openDialog({ multiple: false, filters: [{ name: 'Image', extensions: IMAGE_EXTENSIONS }] });
    const path = Array.isArray(picked) ? picked[0] : picked;
    if (!path) return;
    try {
      const [name] = await backendApi.importPaths(folder, [path]);
      const src = convertFileSrc(joinPath(workspaceDir, folder ? `${folder}/${name}` : name));
      // A picture just inserted stays selected: the next one goes after it, not over it.
      const { selection } = editor.state;
      const chain = editor.chain().focus();
      if (selection instanceof NodeSelection) chain.insertContentAt(selection.to, { type: 'image', attrs: { src } }).run();
      else chain.setImage({ src }).run();
    } catch (error) {
      showToast(failureText(error));
    }
  }, [editor, folder, workspaceDir, showToast]);

  const runExport = useCallback(
    async (choice: ExportChoice) => {
      if (!editor) return;
      const html = editor.getHTML();
      const title = baseName(relPath);
      if (choice === 'print') {
        printDocument(html, title);
        return;
      }
      try {
        const written =
          choice === 'docx' ? await exportDocx(html, relPath, workspaceDir) : await exportHtml(html, relPath, title);
        showToast(`Exported ${baseName(written)}`);
      } catch (error) {
        showToast(`Export failed: ${failureText(error)}`);
      }
    },
    [editor, relPath, workspaceDir, showToast],
  );

  if (!editor) return null;
  return (
    <div className="editor-frame doc-editor">
      <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} reloadOutside={reloadOutside}>
        <span className="editor-spacer" />
        <DocExportMenu onChoose={(choice) => void runExport(choice)} />
      </EditorTopBar>
      <DocToolbar editor={editor} onLink={editLink} onImage={() => void insertImage()} />
      <div className="doc-scroll">
        <EditorContent editor={editor} className="doc-page" />
      </div>
      <EditorToast message={toast.message} dismiss={toast.dismiss} workspaceDir={workspaceDir} folder={folder} />
    </div>
  );
}
