// Page functions of the shell's own services.
import { invoke, listen } from './bridge';
import { DRAG_DROP_EVENT } from './protocol';

export type DialogFilter = { name: string; extensions: string[] };
export type DialogOptions = { directory?: boolean; multiple?: boolean; title?: string; filters?: DialogFilter[] };
export type DragDropPayload =
  | { type: 'enter'; paths: string[]; position: { x: number; y: number } }
  | { type: 'over'; position: { x: number; y: number } }
  | { type: 'drop'; paths: string[]; position: { x: number; y: number } }
  | { type: 'leave' };

export const openUrl = (url: string) => invoke<void>('plugin:opener|open_url', { url, with: undefined });
export const openPath = (path: string) => invoke<void>('plugin:opener|open_path', { path, with: undefined });
export const openDialog = (options: DialogOptions = {}) =>
  invoke<string | string[] | null>('plugin:dialog|open', { options });
export const getVersion = () => invoke<string>('plugin:app|version');
export const homeDir = () => invoke<string>('plugin:path|resolve_directory', { directory: 'home' });
export const documentDir = () => invoke<string>('plugin:path|resolve_directory', { directory: 'document' });
export const join = (...paths: string[]) => invoke<string>('plugin:path|join', { paths });

export const getCurrentWebview = () => ({
  onDragDropEvent: (handler: (payload: DragDropPayload) => void) =>
    listen<DragDropPayload>(DRAG_DROP_EVENT, (message) => handler(message.payload)),
});
