import { render } from '@testing-library/react';
import type { ComponentType } from 'react';
import { vi, type MockInstance } from 'vitest';
import { backendApi, type FileEntry } from '../backendApi';

type EditorProps = { node: FileEntry; workspaceDir: string; onBack: () => void };
type WriteSpy = MockInstance<typeof backendApi.writeTextFile>;

// Renders `Editor` on the file `relPath` of the workspace "/ws": `read` answers its reads until a save has
// written the file, which later reads then give; every save is recorded.
export function openEditorOn(Editor: ComponentType<EditorProps>, relPath: string, read: () => Promise<string>) {
  let written: string | null = null;
  vi.spyOn(backendApi, 'readTextFile').mockImplementation(() => (written === null ? read() : Promise.resolve(written)));
  const write: WriteSpy = vi.spyOn(backendApi, 'writeTextFile').mockImplementation(async (_path, contents) => {
    written = contents;
    return null;
  });
  const name = relPath.slice(relPath.lastIndexOf('/') + 1);
  const ext = name.slice(name.lastIndexOf('.') + 1);
  const node: FileEntry = { name, rel_path: relPath, is_dir: false, ext, size: 0, modified: null, children: null };
  const view = render(<Editor node={node} workspaceDir="/ws" onBack={() => {}} />);
  return { write, view };
}

// The JSON of the save numbered `call`.
export const written = (write: WriteSpy, call = 0) => JSON.parse(write.mock.calls[call][1]);
