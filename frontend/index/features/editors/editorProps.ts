import type { FileEntry } from '../../shared/backendApi';

// What each editor receives: the opened file (its rel_path is its identity), the workspace folder ("" when none),
// and the call that leaves the editor.
export type EditorProps = { node: FileEntry; workspaceDir: string; onBack: () => void };

export type SaveState = 'loading' | 'saved' | 'dirty' | 'saving';
