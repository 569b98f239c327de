import { openPath } from '../../shared/desktop';
import { IconExternal } from '../../shared/icons';
import { joinPath } from '../../shared/joinPath';

// How long an editor's toast shows.
export const EDITOR_TOAST_MS = 3000;
const EXPORTED = 'Exported ';

// "Exported {name}" offers to open that file, which lies in the editor file's folder.
export function EditorToast({
  message,
  dismiss,
  workspaceDir,
  folder,
}: {
  message: string | null;
  dismiss: () => void;
  workspaceDir: string;
  folder: string;
}) {
  if (message === null) return null;
  const exported = message.startsWith(EXPORTED) ? message.slice(EXPORTED.length) : null;
  const open = () => {
    if (exported === null) return;
    openPath(joinPath(workspaceDir, folder ? `${folder}/${exported}` : exported)).catch(() => {});
  };
  return (
    <div className="doc-toast editor-toast" role="status" onClick={dismiss}>
      {message}
      {exported !== null && (
        <button type="button" className="linkish editor-toast-open" onClick={open}>
          Open <IconExternal size={11} />
        </button>
      )}
    </div>
  );
}
