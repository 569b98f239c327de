import { useCallback, useEffect, useState } from 'react';
import { openPath } from '../../shared/desktop';
import { IconExternal } from '../../shared/icons';
import { joinPath } from '../../shared/joinPath';

const TOAST_MS = 3000;
const EXPORTED = 'Exported ';

// One message at a time; a newer one replaces it and restarts the count.
export function useToast(): { message: string | null; show: (message: string) => void; dismiss: () => void } {
  const [toast, setToast] = useState<{ message: string; at: number } | null>(null);
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => setToast(null), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);
  const show = useCallback((message: string) => setToast({ message, at: performance.now() }), []);
  const dismiss = useCallback(() => setToast(null), []);
  return { message: toast?.message ?? null, show, dismiss };
}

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
