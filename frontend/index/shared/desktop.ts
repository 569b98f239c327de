// Page functions of the shell's own services.
import { invoke, listen } from './bridge';
import { DRAG_DROP_EVENT, type DragDropPayload } from './protocol';

export type DialogFilter = { name: string; extensions: string[] };
export type DialogOptions = { directory?: boolean; multiple?: boolean; title?: string; filters?: DialogFilter[] };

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
    listen(DRAG_DROP_EVENT, (message) => handler(message.payload)),
});

// A newer signed release the update server offers; `rid` names it to the shell's updater.
export type UpdateOffer = { rid: number; version: string; currentVersion: string; date: string; body: string };
export type Update = { version: string; downloadAndInstall: () => Promise<void> };

// Null when the server offers nothing newer than the running version.
export async function checkUpdate(): Promise<Update | null> {
  const offer = await invoke<UpdateOffer | null>('plugin:updater|check');
  if (offer === null) return null;
  return {
    version: offer.version,
    downloadAndInstall: () => invoke<void>('plugin:updater|download_and_install', { rid: offer.rid }),
  };
}
// Starts the program's file again; this page goes away with the process.
export const relaunch = () => invoke<void>('plugin:process|restart');
