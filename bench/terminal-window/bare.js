// The body of an async function run in a plain web view beside the window (arguments: `xterm`, the widget's
// script; `fit`, its fit add-on's; `css`, its style sheet; `font`, the page's terminal font as base64; `text`,
// the file; `theme`, the page's widget theme as JSON; `width` and `height`, the terminal surface's size):
// xterm.js alone with the page's options, written the same bytes as the page's `cat` (its start and end marks,
// lines ending in CR LF) in pieces of 4096 bytes with at most 16 unprocessed, so the widget never waits for
// input. Answers the seconds until the end mark is drawn, and the start and end in milliseconds since the epoch.
(0, eval)(xterm);
(0, eval)(fit);
const style = document.createElement('style');
style.textContent = css;
document.head.append(style);
const face = new FontFace('Space Mono', Uint8Array.from(atob(font), (c) => c.charCodeAt(0)));
document.fonts.add(await face.load());
const box = document.createElement('div');
box.style.cssText = `width:${width}px;height:${height}px`;
document.body.append(box);
const data = `QV${'A'}START${text.replace(/\n/g, '\r\n')}QV${'A'}END\r\n`;
const term = new globalThis.Terminal({
  logLevel: 'off',
  convertEol: true,
  fontSize: 13.5,
  fontFamily: "'Space Mono', 'JetBrains Mono', Consolas, monospace",
  lineHeight: 1.35,
  cursorBlink: false,
  cursorStyle: 'bar',
  theme: JSON.parse(theme),
});
const fitAddon = new globalThis.FitAddon.FitAddon();
term.loadAddon(fitAddon);
term.open(box);
fitAddon.fit();
const rows = box.querySelector('.xterm-rows');
const drawn = new Promise((resolve) =>
  new MutationObserver(() => rows.textContent.includes('QVAEND') && resolve(performance.now())).observe(rows, {
    childList: true,
    subtree: true,
    characterData: true,
  }),
);
const from = Date.now();
const start = performance.now();
let next = 0;
let unprocessed = 0;
const pump = () => {
  while (unprocessed < 16 && next < data.length) {
    unprocessed++;
    term.write(data.slice(next, next + 4096), () => {
      unprocessed--;
      pump();
    });
    next += 4096;
  }
};
pump();
const end = await drawn;
return JSON.stringify({ seconds: (end - start) / 1000, cols: term.cols, rows: term.rows, from, to: Date.now() });
