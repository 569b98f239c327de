// The page's backendApi against the real test host's command table: every method names a command the host has.
import { afterAll, beforeAll, describe, expect, test, vi } from 'vitest';
import { backendApi } from '../index/shared/backendApi';
import { CommandError, startHost, type Host } from './harness';

const wire = vi.hoisted(() => ({ host: null as Host | null, called: new Set<string>() }));

// The page's one door, here straight to the host; every command name that passes is kept.
vi.mock('../index/shared/bridge', () => ({
  invoke: (command: string, args: Record<string, unknown> = {}) => {
    wire.called.add(command);
    return wire.host!.invoke(command, args);
  },
}));

type Api = typeof backendApi;

// Placeholder arguments for every method, chosen to change nothing outside the host's own folders: no
// workspace is set, and the provider id names no service.
const placeholders: { [Method in keyof Api]: Parameters<Api[Method]> } = {
  getConfig: [],
  patchConfig: [{}],
  setFolderIcon: ['', null],
  isDev: [],
  devReset: [],
  setWorkspace: ['/nonexistent/quorvella-contract'],
  listFiles: [],
  readFileBase64: ['missing.txt'],
  readTextFile: ['missing.txt'],
  createDir: ['', ''],
  createTextFile: ['', ''],
  writeTextFile: ['', ''],
  renameEntry: ['', ''],
  trashEntry: [''],
  importPaths: ['', []],
  writeFileBase64: ['', ''],
  readData: ['todos'],
  writeData: ['todos', []],
  ptySpawn: [],
  ptyWrite: [-1, ''],
  ptyResize: [-1, 24, 80],
  ptyClose: [-1],
  aiKeyStatus: ['no-such-service'],
  aiSetKey: ['no-such-service', ''],
  aiClearKey: ['no-such-service'],
  aiChat: [[], 'contract', [], ''],
  aiCancel: ['contract'],
  studyGenerate: [''],
};

// The command's answer, or its error text.
async function answer(call: () => Promise<unknown>): Promise<unknown> {
  try {
    return await call();
  } catch (failure) {
    return failure instanceof CommandError ? failure.value : String(failure);
  }
}

beforeAll(async () => {
  wire.host = await startHost();
});
afterAll(() => wire.host?.stop());

describe('the command contract', () => {
  test.each(Object.entries(placeholders))('backendApi.%s names a command of the host', async (method, args) => {
    const call = backendApi[method as keyof Api] as (...args: unknown[]) => Promise<unknown>;
    expect(String(await answer(() => call(...args)))).not.toMatch(/^Command .* not found$/);
  });

  test('the host has no command that backendApi lacks', async () => {
    for (const [method, args] of Object.entries(placeholders)) {
      const call = backendApi[method as keyof Api] as (...args: unknown[]) => Promise<unknown>;
      await answer(() => call(...args));
    }
    const commands = await wire.host!.commands();
    expect(commands).toContain('get_config');
    expect(commands.filter((name) => !wire.called.has(name))).toEqual([]);
  });
});
