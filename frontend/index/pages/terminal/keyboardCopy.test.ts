import type { Terminal } from '@xterm/xterm';
import { describe, expect, test } from 'vitest';
import { copyOnCtrlShiftC } from './keyboardCopy';

// The widget's side of it: its key hook and its selection.
function widget(selection: string) {
  let hook: (event: KeyboardEvent) => boolean = () => true;
  const term = {
    attachCustomKeyEventHandler: (h: typeof hook) => (hook = h),
    hasSelection: () => selection !== '',
    getSelection: () => selection,
  } as unknown as Terminal;
  const copied: string[] = [];
  copyOnCtrlShiftC(term, (text) => copied.push(text));
  const press = (type: string, init: KeyboardEventInit) => hook(new KeyboardEvent(type, init));
  return { press, copied };
}

describe('keyboard copy', () => {
  test.each<[string, string, KeyboardEventInit, boolean, string[]]>([
    ['Ctrl+Shift+C copies the selection', 'ls -l', { ctrlKey: true, shiftKey: true, code: 'KeyC' }, false, ['ls -l']],
    ['with nothing selected it copies nothing and sends nothing', '', { ctrlKey: true, shiftKey: true, code: 'KeyC' }, false, []],
    ['Ctrl+C still goes to the shell', 'ls', { ctrlKey: true, code: 'KeyC' }, true, []],
    ['Ctrl+Shift+V is left to the widget', 'ls', { ctrlKey: true, shiftKey: true, code: 'KeyV' }, true, []],
    ['Ctrl+Alt+Shift+C is not the copy keys', 'ls', { ctrlKey: true, altKey: true, shiftKey: true, code: 'KeyC' }, true, []],
  ])('%s', (_, selection, keys, reachesWidget, copied) => {
    const w = widget(selection);
    expect(w.press('keydown', keys)).toBe(reachesWidget);
    expect(w.press('keyup', keys)).toBe(reachesWidget);
    expect(w.copied).toEqual(copied);
  });
});
