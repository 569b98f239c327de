import { useEffect, useRef } from 'react';
import { failureText } from '../../shared/failureText';
import { baseName } from '../../shared/pathParts';
import { readJsonDoc } from './formats';
import type { SaveController } from './saveController';

type Options = {
  relPath: string;
  controller: Pick<SaveController<unknown>, 'markLoaded'>;
  showToast: (text: string) => void;
  // What shows the file when it is made apart from the view: null until it is there; another one reads the
  // file again.
  shownIn?: object | null;
  // The parsed file, which the editor shows.
  loaded: (file: unknown) => void;
  // The file could not be read or shown: the editor opens empty.
  unreadable: () => void;
};

// Opens the editor's file once it is ready (again for another path): a file shown is saved on changes; one
// that is not opens the editor empty, says so, and nothing here is written to it.
export function useEditorFile({ relPath, controller, showToast, shownIn, loaded, unreadable }: Options): void {
  const latest = useRef({ loaded, unreadable });
  latest.current = { loaded, unreadable };
  useEffect(() => {
    if (shownIn === null) return;
    let open = true;
    readJsonDoc(relPath)
      .then((file) => {
        if (!open) return;
        latest.current.loaded(file);
        controller.markLoaded(true);
      })
      .catch((error: unknown) => {
        if (!open) return;
        latest.current.unreadable();
        controller.markLoaded(false);
        showToast(`Couldn't open ${baseName(relPath)}: ${failureText(error)}. Changes here are not saved.`);
      });
    return () => {
      open = false;
    };
  }, [shownIn, relPath, controller, showToast]);
}
