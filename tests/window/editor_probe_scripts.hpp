// Page scripts the editor probes share: waiting for a condition, and opening a workspace file of the Documents
// tab in its editor.
#pragma once

namespace qv::probe {
// `until(what, ms, found)` waits until `found()` answers something, polling; rejects with "no WHAT" after `ms`.
// `editor()` is the open Document editor.
inline const char* kEditorHelpers = R"JS(
const until = (what, ms, found) => new Promise((resolve, reject) => {
  const start = Date.now();
  const poll = () => {
    const value = found();
    if (value) resolve(value);
    else if (Date.now() - start > ms) reject(new Error('no ' + what));
    else setTimeout(poll, 100);
  };
  poll();
});
const editor = () => document.querySelector('[data-page="documents"] .doc-editor');
)JS";

// Opens the file named `name` (an argument of the call) from the Documents tab and waits for "Saved".
inline const char* kOpenEditor = R"JS(
(await until('Documents tab', 60000, () => document.querySelector('[data-tour="tab-documents"]'))).click();
const tile = await until('tile', 60000, () =>
  [...document.querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name')?.textContent === name));
tile.click();
await until('editor', 60000, () => editor()?.querySelector('.editor-save.saved'));
return 'open';
)JS";
}  // namespace qv::probe
