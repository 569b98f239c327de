// quorvella-editor-window-smoke: the real window program with a probe of what the editors need from the
// shell. Once the start page has loaded the page opens Essay.qvdoc of the workspace in the Document editor,
// saves a snapshot of the view as SNAPSHOT_PNG when given, and exports the document from the Export menu as a
// Word file, as a web page and by printing, which writes PDF_FILE without the dialog. When the PDF is complete the
// probe stands in for an editor with a save waiting (a flush that takes FLUSH_MS, then writes flushed.txt)
// and closes the main window. Prints "QUORVELLA_EDITOR_SMOKE {...}".
// Usage: quorvella-editor-window-smoke PDF_FILE FLUSH_MS [SNAPSHOT_PNG]
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"
#include "snapshot_png.hpp"

namespace {
// Waits until `found()` answers something, polling; rejects with "no WHAT" after `ms`.
const char* kHelpers = R"JS(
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

const char* kOpenEditor = R"JS(
(await until('Documents tab', 60000, () => document.querySelector('[data-tour="tab-documents"]'))).click();
const tile = await until('tile', 60000, () =>
  [...document.querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name')?.textContent === 'Essay.qvdoc'));
tile.click();
await until('editor', 60000, () => editor()?.querySelector('.editor-save.saved'));
return 'open';
)JS";

// Each entry of the Export menu as a user would choose it; a toast tells how Word and the web page went. The
// menu is left open at "Print / PDF…".
const char* kExports = R"JS(
const openMenu = async (label) => {
  [...editor().querySelectorAll('button')].find((b) => b.textContent.trim() === 'Export').click();
  return until('menu', 10000, () =>
    [...editor().querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === label));
};
const exported = async (label, name) => {
  (await openMenu(label)).click();
  return until(name, 60000, () => {
    const text = editor().querySelector('.editor-toast')?.firstChild?.textContent ?? '';
    return text === 'Exported ' + name || text.startsWith('Export failed') ? text : null;
  });
};
const docx = await exported('Word (.docx)', 'Essay.docx');
const html = await exported('Web page (.html)', 'Essay.html');
await openMenu('Print / PDF…');
return JSON.stringify({ docx, html });
)JS";

// "Print / PDF…" chosen at once, as a click would, while the call runs as a user's gesture: WebKit opens a
// window only for one. Printing opens an empty window, which the shell must give the page.
const char* kPrint = R"JS(
const open = window.open;
let opened = null;
window.open = (...args) => (opened = open.apply(window, args));
try {
  [...editor().querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === 'Print / PDF…').click();
} finally {
  window.open = open;
}
return opened ? 'printed' : 'no window';
)JS";

const char* kFlushProbe = R"JS(
const key = window.__QUORVELLA__.key;
window.__quorvellaFlushEditors = async () => {
  await new Promise((resolve) => setTimeout(resolve, wait));
  await fetch('ipc://localhost/write_text_file', {
    method: 'POST', body: JSON.stringify({ relPath: 'flushed.txt', contents: 'written at close' }),
    headers: { 'Content-Type': 'application/json', 'X-Quorvella-Key': key } });
};
return 'ready';
)JS";

std::string pdf_file;
int flush_ms = 0;
std::string snapshot_path;
std::string exports, printed;
const char* stage = "loading the page";
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_EDITOR_SMOKE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

std::string result_text(GObject* view, GAsyncResult* result, const char* what) {
  return qv::probe::script_result(view, result, what, fail);
}

void call_probe(const std::string& body, GVariant* arguments, GAsyncReadyCallback done) {
  webkit_web_view_call_async_javascript_function(main_view, body.c_str(), -1, arguments, nullptr, nullptr, nullptr,
                                                 done, nullptr);
}

bool pdf_complete() {
  std::ifstream file(pdf_file, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  return text.starts_with("%PDF") && text.find("%%EOF", text.size() > 64 ? text.size() - 64 : 0) != std::string::npos;
}

void flush_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  result_text(view, result, "flush probe");
  std::printf("QUORVELLA_EDITOR_SMOKE {\"exports\": %s, \"print\": \"%s\", \"closing\": %lld}\n", exports.c_str(),
              printed.c_str(), static_cast<long long>(g_get_monotonic_time() / 1000));
  std::fflush(stdout);
  gtk_window_close(main_window);
}

gboolean wait_for_pdf(gpointer) {
  if (!pdf_complete()) return G_SOURCE_CONTINUE;
  stage = "closing";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "wait", "i", flush_ms);
  call_probe(kFlushProbe, g_variant_dict_end(&arguments), flush_probe_done);
  return G_SOURCE_REMOVE;
}

void print_done(GObject* view, GAsyncResult* result, gpointer) {
  printed = result_text(view, result, "printing");
  stage = "printing";
  g_timeout_add(100, wait_for_pdf, nullptr);
}

void exports_done(GObject* view, GAsyncResult* result, gpointer) {
  exports = result_text(view, result, "exports");
  call_probe(std::string(kHelpers) + kPrint, nullptr, print_done);
}

void run_exports() {
  stage = "exporting";
  call_probe(std::string(kHelpers) + kExports, nullptr, exports_done);
}

void snapshot_done(GObject* view, GAsyncResult* result, gpointer) {
  if (!qv::probe::snapshot_to_png(view, result, snapshot_path, fail)) fail("snapshot file", nullptr);
  run_exports();
}

// The editor's first frames come some time after it says "Saved" on a busy machine: the snapshot waits.
gboolean take_snapshot(gpointer) {
  webkit_web_view_get_snapshot(main_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               snapshot_done, nullptr);
  return G_SOURCE_REMOVE;
}

void editor_open(GObject* view, GAsyncResult* result, gpointer) {
  result_text(view, result, "opening the editor");
  if (snapshot_path.empty()) {
    run_exports();
    return;
  }
  stage = "taking the snapshot";
  g_timeout_add(2000, take_snapshot, nullptr);
}

gboolean time_out(gpointer) {
  std::printf("QUORVELLA_EDITOR_SMOKE_FAILED time-out %s, exports: %s, print: %s\n", stage, exports.c_str(),
              printed.c_str());
  std::fflush(stdout);
  _exit(1);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PDF_FILE FLUSH_MS [SNAPSHOT_PNG]\n", argv[0]);
    return 2;
  }
  pdf_file = argv[1];
  flush_ms = std::atoi(argv[2]);
  if (argc > 3) snapshot_path = argv[3];
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.print_to_file = pdf_file;
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(150, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    stage = "opening the editor";
    call_probe(std::string(kHelpers) + kOpenEditor, nullptr, editor_open);
  };
  qv::platform::app_entry(1, argv, hooks);
}
