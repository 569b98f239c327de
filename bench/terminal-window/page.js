// The body of an async function run in the real window's page (arguments: `command`, `echo`): opens the
// Terminal tab; times the echo of 30 keys, from the key's input event to its mark drawn in the widget's rows,
// with `echo` (bench/terminal-flood.py) idle and then flooding; types `command` into the shell and answers
// the seconds until the mark "QVAEND" is drawn, with the terminal surface's size, the echo's p50 and p99, and
// the flood's start and end in milliseconds since the epoch (`from`, `to`: the processes' CPU is counted between them).
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (test, ms) => {
  for (const start = Date.now(); Date.now() - start < ms; await pause(50)) {
    const value = test();
    if (value) return value;
  }
  return null;
};
const tab = await until(() => document.querySelector('[data-tour="tab-terminal"]'), 30000);
tab.click();
const rows = await until(() => document.querySelector('.terminal-frame:not([hidden]) .xterm-rows'), 30000);
if (!(await until(() => rows.textContent.includes('qv$'), 30000))) return JSON.stringify({ error: 'no prompt' });
const drawnMark = (mark) =>
  new Promise((resolve) => {
    const seen = () => rows.textContent.includes(mark) && (resolve(performance.now()), true);
    if (seen()) return;
    const watch = new MutationObserver(() => seen() && watch.disconnect());
    watch.observe(rows, { childList: true, subtree: true, characterData: true });
  });
const input = document.querySelector('.terminal-frame:not([hidden]) .xterm-helper-textarea');
input.focus();
const type = (text) => input.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text }));
const echoTimes = async (mode) => {
  type('clear\r');
  await pause(300);
  const ready = drawnMark('[[READY]]');
  type(`${echo} ${mode}\r`);
  await ready;
  await pause(mode === 'flood' ? 1000 : 200);
  const times = [];
  for (let n = 1; n <= 30; n++) {
    const shown = drawnMark(`[[K${n}:`);
    const at = performance.now();
    type('k');
    times.push((await shown) - at);
  }
  const done = drawnMark('[[DONE]]');
  type('q');
  await done;
  times.sort((a, b) => a - b);
  return { p50: times[15], p99: times[29] };
};
const echoIdle = await echoTimes('idle');
const echoFlood = await echoTimes('flood');
type('clear\r');
await pause(300);
const drawn = drawnMark('QVAEND');
const from = Date.now();
const start = performance.now();
type(`${command}\r`);
const seconds = ((await drawn) - start) / 1000;
const to = Date.now();
const { width, height } = document.querySelector('.terminal-frame:not([hidden]) .terminal-surface').getBoundingClientRect();
return JSON.stringify({ seconds, width, height, echoIdle, echoFlood, from, to });
