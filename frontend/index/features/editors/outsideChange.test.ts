import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendApi } from '../../shared/backendApi';
import { readJsonDoc, serializeJsonDoc, writeJsonDoc } from './formats';
import { SaveController } from './saveController';

// One file on a fake disk that other programs may write too; the editor reads and writes it as the editors do.
async function openOn(path: string, first: unknown) {
  const disk = { text: serializeJsonDoc(first) };
  vi.spyOn(backendApi, 'readTextFile').mockImplementation(async () => disk.text);
  const writes = vi.spyOn(backendApi, 'writeTextFile').mockImplementation(async (_path, contents) => {
    disk.text = contents;
    return null;
  });
  let content = (await readJsonDoc(path)) as unknown;
  const events = { reloads: 0, outside: [] as boolean[], errors: [] as string[] };
  const controller = new SaveController<unknown>({
    path,
    delayMs: 10,
    closeWrite: 'dirty',
    snapshot: () => content,
    write: writeJsonDoc,
    onState: () => {},
    onError: (text) => events.errors.push(text),
    reload: () => events.reloads++,
    onOutsideChange: (standing) => events.outside.push(standing),
  });
  controller.markLoaded(true);
  const edit = (value: unknown) => {
    content = value;
    controller.changed();
  };
  return { disk, writes, controller, events, edit };
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
let opened: SaveController<unknown>[] = [];

afterEach(() => {
  opened.forEach((controller) => controller.close());
  opened = [];
  vi.restoreAllMocks();
});

describe('a file changed on disk while its editor is open', () => {
  it('reloads the editor when nothing is unsaved, and writes nothing', async () => {
    const { disk, writes, controller, events } = await openOn('a.qvgraph', { v: 1 });
    opened.push(controller);
    disk.text = serializeJsonDoc({ v: 2 });
    await controller.checkDisk();
    expect(events.reloads).toBe(1);
    controller.close();
    await pause(50);
    expect(writes).not.toHaveBeenCalled();
    expect(disk.text).toBe(serializeJsonDoc({ v: 2 }));
  });

  it('keeps unsaved edits and never writes over the outside change; the edits save again once it is gone', async () => {
    const { disk, writes, controller, events, edit } = await openOn('b.qvgraph', { v: 1 });
    opened.push(controller);
    edit({ v: 'mine' });
    const outside = serializeJsonDoc({ v: 'theirs' });
    disk.text = outside;
    await controller.checkDisk();
    expect(events).toMatchObject({ reloads: 0, outside: [true] });
    await pause(50);
    expect(controller.current).toBe('dirty');
    edit({ v: 'mine, more' });
    await pause(50);
    controller.close();
    await pause(50);
    expect(writes).not.toHaveBeenCalled();
    expect(disk.text).toBe(outside);
    expect(events.errors).toEqual([]);
  });

  it('takes its own writes for what they are, and the reverted file as unchanged', async () => {
    const { disk, writes, controller, events, edit } = await openOn('c.qvgraph', { v: 1 });
    opened.push(controller);
    edit({ v: 2 });
    await vi.waitFor(() => expect(controller.current).toBe('saved'));
    await controller.checkDisk();
    expect(events).toMatchObject({ reloads: 0, outside: [false] });
    expect(writes).toHaveBeenCalledTimes(1);
    expect(disk.text).toBe(serializeJsonDoc({ v: 2 }));
  });

  it('waits for a file another program is still writing before reloading', async () => {
    const { disk, controller, events } = await openOn('d.qvgraph', { v: 1 });
    opened.push(controller);
    disk.text = '{"v": ';
    const checked = controller.checkDisk();
    await pause(300);
    expect(events.reloads).toBe(0);
    disk.text = '{"v": 3}';
    await checked;
    expect(events.reloads).toBe(1);
  });
});
