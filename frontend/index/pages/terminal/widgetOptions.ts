import type { ITerminalOptions } from '@xterm/xterm';

export const TERMINAL_FONT_FAMILY = "'Space Mono', 'JetBrains Mono', Consolas, monospace";

export const TERMINAL_OPTIONS: ITerminalOptions = {
  // Binary output would otherwise log one console error per bad sequence, thousands a second.
  logLevel: 'off',
  convertEol: true,
  fontSize: 13.5,
  fontFamily: TERMINAL_FONT_FAMILY,
  lineHeight: 1.35,
  // The blink is ours (cursorBlink.ts).
  cursorBlink: false,
  cursorStyle: 'bar',
  theme: {
    background: '#0d0d0c',
    foreground: '#f4f4f2',
    cursor: '#ffffff',
    cursorAccent: '#0d0d0c',
    selectionBackground: '#ffffff33',
    black: '#1c1c1a',
    red: '#e34948',
    green: '#1baf7a',
    yellow: '#eda100',
    blue: '#5598e7',
    magenta: '#e87ba4',
    cyan: '#4a3aa7',
    white: '#f4f4f2',
    brightBlack: '#898781',
  },
};
