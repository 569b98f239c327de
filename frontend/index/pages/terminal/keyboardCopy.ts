import type { Terminal } from '@xterm/xterm';

// Ctrl+Shift+C copies the selection, as Linux terminals do; the keys never reach the shell.
export function copyOnCtrlShiftC(term: Terminal, copy: (text: string) => void): void {
  term.attachCustomKeyEventHandler((event) => {
    const isCopy = event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey && event.code === 'KeyC';
    if (!isCopy) return true;
    if (event.type === 'keydown' && term.hasSelection()) copy(term.getSelection());
    return false;
  });
}
