// The body of an async function run in the real window's page (arguments: `command`): opens the Terminal tab,
// types `command` into its shell and answers the seconds until the mark "QVAEND" is drawn in the widget's rows,
// with the terminal surface's size.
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
const drawn = new Promise((resolve) =>
  new MutationObserver(() => rows.textContent.includes('QVAEND') && resolve(performance.now())).observe(rows, {
    childList: true,
    subtree: true,
    characterData: true,
  }),
);
const input = document.querySelector('.terminal-frame:not([hidden]) .xterm-helper-textarea');
input.focus();
const start = performance.now();
input.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: `${command}\r` }));
const seconds = ((await drawn) - start) / 1000;
const { width, height } = document.querySelector('.terminal-frame:not([hidden]) .terminal-surface').getBoundingClientRect();
return JSON.stringify({ seconds, width, height, rows: rows.children.length, cols: rows.firstElementChild?.textContent.length });
