// One shell in one terminal widget: the widget, its spawn, its output and input, its fit, and its removal.
import { FitAddon } from '@xterm/addon-fit';
import { Terminal } from '@xterm/xterm';
import { backendApi } from '../../shared/backendApi';
import { listen } from '../../shared/bridge';
import { createActivityLight } from './activityLight';
import { blinkCursor } from './cursorBlink';
import { createInputQueue } from './inputQueue';
import { skipEmptySelectionRedraws } from './selectionRedraw';
import { createSessionOutput } from './sessionOutput';
import { TERMINAL_OPTIONS } from './widgetOptions';

// What a session registers with its tab under its key.
export type ShellHandle = { write: (text: string) => void; focus: () => void };

export type SessionHooks = {
  sessionKey: number;
  register: (key: number, handle: ShellHandle | null) => void;
  onExit: (key: number) => void;
  onActivity: (key: number) => void;
  setGlow: (lit: boolean) => void;
};

export type RunningSession = { activate: () => void; remove: () => void };

const FONT_WAIT_MS = 3000;
const SESSION_ENDED = '\r\n\x1b[90m[session ended]\x1b[0m\r\n';
const failedLine = (failure: unknown) => `\r\n[failed to start shell: ${String(failure)}]\r\n`;

export function startTerminalSession(surface: HTMLElement, hooks: SessionHooks): RunningSession {
  const { sessionKey } = hooks;
  let id: number | null = null;
  let removed = false;
  let fitFrame = 0;
  let activationFrame = 0;
  const unsubscribers: Array<() => void> = [];
  // Exits heard before the id is known, for a shell that ends before its spawn has answered.
  const earlyExits = new Set<number>();

  const term = new Terminal(TERMINAL_OPTIONS);
  const fitAddon = new FitAddon();
  term.loadAddon(fitAddon);
  term.open(surface);
  skipEmptySelectionRedraws(term);
  const blink = blinkCursor(surface, term.textarea!);

  const glow = createActivityLight(hooks.setGlow);
  const output = createSessionOutput(
    (chunk, done) => term.write(chunk, done),
    () => {
      blink.stir();
      glow.pulse();
      hooks.onActivity(sessionKey);
    },
  );

  const input = createInputQueue((data) => backendApi.ptyWrite(id!, data));
  const forward = (data: string) => {
    blink.stir();
    if (id !== null) input.push(data);
  };
  const typed = term.onData(forward);

  const fitNow = () => {
    fitFrame = 0;
    if (removed) return;
    const { width, height } = surface.getBoundingClientRect();
    if (width < 2 || height < 2) return;
    try {
      fitAddon.fit();
    } catch {
      return;
    }
    if (id !== null) backendApi.ptyResize(id, term.rows, term.cols).catch(() => {});
  };
  const scheduleFit = () => {
    if (fitFrame) cancelAnimationFrame(fitFrame);
    fitFrame = requestAnimationFrame(fitNow);
  };

  hooks.register(sessionKey, { write: forward, focus: () => term.focus() });

  const ended = () => {
    term.write(SESSION_ENDED);
    hooks.onExit(sessionKey);
  };
  const exitHeard = (exitId: number) => {
    if (removed) return;
    if (id === null) earlyExits.add(exitId);
    else if (exitId === id) ended();
  };

  (async () => {
    try {
      const stopOutput = await listen('pty-output', ({ payload }) => output.take(payload));
      if (removed) return stopOutput();
      unsubscribers.push(stopOutput);
      const stopExit = await listen('pty-exit', ({ payload }) => exitHeard(payload));
      if (removed) return stopExit();
      unsubscribers.push(stopExit);
      const sessionId = await backendApi.ptySpawn();
      if (removed) {
        backendApi.ptyClose(sessionId).catch(() => {});
        return;
      }
      id = sessionId;
      output.known(sessionId);
      if (earlyExits.has(sessionId)) ended();
      else scheduleFit();
    } catch (failure) {
      if (removed) return;
      output.stop();
      term.write(failedLine(failure));
    }
  })();

  // Setting the family away and back makes the widget measure its cells again.
  const refreshFont = () => {
    if (removed) return;
    const family = term.options.fontFamily;
    term.options.fontFamily = 'monospace';
    term.options.fontFamily = family;
    scheduleFit();
  };
  const fonts = document.fonts as FontFaceSet | undefined;
  let fontTimer: ReturnType<typeof setTimeout> | undefined;
  const fontWait = new Promise<void>((resolve) => (fontTimer = setTimeout(resolve, FONT_WAIT_MS)));
  const fontsLoaded = Promise.all([
    fonts?.load('13.5px "Space Mono"').catch(() => {}),
    fonts?.ready.catch(() => {}),
  ]);
  Promise.race([fontWait, fontsLoaded]).then(() => {
    clearTimeout(fontTimer);
    refreshFont();
  });
  fonts?.addEventListener('loadingdone', refreshFont);

  const sizeObserver = new ResizeObserver(scheduleFit);
  sizeObserver.observe(surface);
  window.addEventListener('resize', scheduleFit);

  return {
    activate: () => {
      if (activationFrame) cancelAnimationFrame(activationFrame);
      activationFrame = requestAnimationFrame(() => {
        activationFrame = 0;
        if (removed) return;
        window.dispatchEvent(new Event('resize'));
        surface.querySelector<HTMLElement>('.xterm-helper-textarea')?.focus();
      });
    },
    remove: () => {
      removed = true;
      cancelAnimationFrame(fitFrame);
      cancelAnimationFrame(activationFrame);
      window.removeEventListener('resize', scheduleFit);
      fonts?.removeEventListener('loadingdone', refreshFont);
      clearTimeout(fontTimer);
      glow.clear();
      blink.stop();
      typed.dispose();
      input.stop();
      sizeObserver.disconnect();
      unsubscribers.splice(0).forEach((stop) => stop());
      output.stop();
      if (id !== null) backendApi.ptyClose(id).catch(() => {});
      hooks.register(sessionKey, null);
      term.dispose();
    },
  };
}
