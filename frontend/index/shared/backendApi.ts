// One method per back-end command, each sending exactly its argument keys.
import { invoke } from './bridge';
import type { Config } from './config';
import type { DataName } from './data/records';

export type FileEntry = {
  name: string;
  rel_path: string;
  is_dir: boolean;
  ext: string;
  size: number;
  modified: number | null;
  children: FileEntry[] | null;
};

export type ChatMessage = { role: 'user' | 'assistant'; content: string; via?: string };

export const backendApi = {
  getConfig: () => invoke<Config>('get_config'),
  patchConfig: (patch: Partial<Config>) => invoke<Config>('patch_config', { patch }),
  setFolderIcon: (relPath: string, icon: unknown) => invoke<Config>('set_folder_icon', { relPath, icon }),
  isDev: () => invoke<boolean>('is_dev'),
  devReset: () => invoke('dev_reset'),
  setWorkspace: (path: string) => invoke<Config>('set_workspace', { path }),
  listFiles: () => invoke<FileEntry[]>('list_files'),
  readFileBase64: (relPath: string) => invoke<string>('read_file_base64', { relPath }),
  readTextFile: (relPath: string) => invoke<string>('read_text_file', { relPath }),
  createDir: (relParent: string, name: string) => invoke<null>('create_dir', { relParent, name }),
  createTextFile: (relParent: string, name: string, contents?: string | null) =>
    invoke<null>('create_text_file', { relParent, name, contents: contents ?? null }),
  writeTextFile: (relPath: string, contents: string) => invoke<null>('write_text_file', { relPath, contents }),
  renameEntry: (relPath: string, newName: string) => invoke<null>('rename_entry', { relPath, newName }),
  trashEntry: (relPath: string) => invoke<null>('trash_entry', { relPath }),
  importPaths: (relDest: string, paths: string[]) => invoke<string[]>('import_paths', { relDest, paths }),
  writeFileBase64: (relPath: string, b64: string) => invoke<null>('write_file_base64', { relPath, b64 }),
  readData: <T>(name: DataName) => invoke<T>('read_data_json', { name }),
  writeData: (name: DataName, data: unknown) => invoke<null>('write_data_json', { name, data }),
  ptySpawn: () => invoke<number>('pty_spawn'),
  ptyWrite: (id: number, data: string) => invoke<null>('pty_write', { id, data }),
  ptyResize: (id: number, rows: number, cols: number) => invoke<null>('pty_resize', { id, rows, cols }),
  ptyClose: (id: number) => invoke<null>('pty_close', { id }),
  aiKeyStatus: (providerId: string) => invoke<boolean>('ai_key_status', { providerId }),
  aiSetKey: (providerId: string, key: string) => invoke<null>('ai_set_key', { providerId, key }),
  aiClearKey: (providerId: string) => invoke<null>('ai_clear_key', { providerId }),
  aiChat: (providerIds: string[], requestId: string, messages: ChatMessage[], context: string) =>
    invoke<null>('ai_chat', { providerIds, requestId, messages, context }),
  aiCancel: (requestId: string) => invoke<null>('ai_cancel', { requestId }),
  studyGenerate: (prompt: string) => invoke<string>('study_generate', { prompt }),
};
