import { afterEach, describe, expect, test, vi } from 'vitest';
import { backendApi } from './backendApi';

// A stand-in server at the page's network boundary that answers every command with null.
function captureRequests() {
  const sent: Array<{ command: string; body: unknown; headers: Record<string, string> }> = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      sent.push({
        command: decodeURIComponent(url.replace(/^\/ipc\//, '')),
        body: JSON.parse(String(init.body)),
        headers: init.headers as Record<string, string>,
      });
      return new Response('null', { headers: { 'X-Quorvella-Status': 'ok' } });
    }),
  );
  return sent;
}

afterEach(() => vi.unstubAllGlobals());

describe('backendApi', () => {
  test('has the 28 commands', () => {
    expect(Object.keys(backendApi)).toHaveLength(28);
  });

  const cases: Array<[string, () => Promise<unknown>, string, Record<string, unknown>]> = [
    ['getConfig', () => backendApi.getConfig(), 'get_config', {}],
    ['setFolderIcon', () => backendApi.setFolderIcon('A/B', null), 'set_folder_icon', { relPath: 'A/B', icon: null }],
    ['createTextFile without contents', () => backendApi.createTextFile('', 'n.md'), 'create_text_file',
      { relParent: '', name: 'n.md', contents: null }],
    ['createTextFile with contents', () => backendApi.createTextFile('x', 'n.md', 'hi'), 'create_text_file',
      { relParent: 'x', name: 'n.md', contents: 'hi' }],
    ['readData', () => backendApi.readData('todos'), 'read_data_json', { name: 'todos' }],
    ['ptyResize', () => backendApi.ptyResize(3, 24, 80), 'pty_resize', { id: 3, rows: 24, cols: 80 }],
    ['aiChat', () => backendApi.aiChat(['groq'], 'r1', [{ role: 'user', content: 'q' }], 'ctx'), 'ai_chat',
      { providerIds: ['groq'], requestId: 'r1', messages: [{ role: 'user', content: 'q' }], context: 'ctx' }],
    ['studyGenerate', () => backendApi.studyGenerate('p'), 'study_generate', { prompt: 'p' }],
  ];
  test.each(cases)('%s sends exactly its keys', async (_name, call, command, body) => {
    const sent = captureRequests();
    await call();
    expect(sent).toHaveLength(1);
    expect(sent[0].command).toBe(command);
    expect(sent[0].body).toEqual(body);
    expect(Object.keys(sent[0].headers)).toEqual(
      expect.arrayContaining(['X-Quorvella-Key', 'X-Quorvella-Callback', 'X-Quorvella-Error']),
    );
  });

  test('an error answer rejects with its text', async () => {
    vi.stubGlobal('fetch', async () =>
      new Response(JSON.stringify('no workspace folder set'), { headers: { 'X-Quorvella-Status': 'error' } }),
    );
    await expect(backendApi.listFiles()).rejects.toBe('no workspace folder set');
  });
});
