// quorvella-editor-window-smoke: the real window program with a probe of what the editors need from the
// shell. Once the start page has loaded the page opens Essay.qvdoc of the workspace in the Document editor,
// saves a snapshot of the view as SNAPSHOT_PNG when given, and exports the document from the Export menu as a
// Word file, as a web page and by printing, which writes PDF_FILE without the dialog. When the PDF is complete the
// probe types a line at the end of the document and closes the main window at once, within the editor's save
// delay (CLOSE "type"), or closes it with the page's close flush replaced by one that never settles (CLOSE
// "hang"). With CLOSE "read" the probe only reports the text of the opened document and closes. Prints
// "QUORVELLA_EDITOR_SMOKE {...}".
// Usage: quorvella-editor-window-smoke PDF_FILE CLOSE [SNAPSHOT_PNG]
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "editor_probe_scripts.hpp"
#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"
#include "snapshot_png.hpp"

namespace {
using qv::probe::kEditorHelpers;
using qv::probe::kOpenEditor;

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

// The window calls the page's own flush at close, unless `hang` replaces it with one that never settles.
const char* kTypeAndClose = R"JS(
const q = window.__QUORVELLA__;
if (typeof q.flushEditors !== 'function') throw new Error('the page registered no close flush');
if (hang) {
  q.flushEditors = () => new Promise(() => {});
  return 'null';
}
const text = editor().querySelector('.ProseMirror');
text.focus();
const selection = getSelection();
selection.selectAllChildren([...text.querySelectorAll(':scope > p')].at(-1));
selection.collapseToEnd();
document.execCommand('insertText', false, ' typed before closing');
return JSON.stringify({ typed: text.textContent.includes('typed before closing') });
)JS";

const char* kReadText = R"JS(
return editor().querySelector('.ProseMirror').textContent;
)JS";

std::string pdf_file;
std::string close_mode;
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

// The windows still open: the main window, and the print window until printing has ended.
guint open_windows() { return g_list_model_get_n_items(gtk_window_get_toplevels()); }
guint windows_after_print = 0;

void print_result(const std::string& members) {
  std::printf("QUORVELLA_EDITOR_SMOKE {%s, \"closing\": %lld}\n", members.c_str(),
              static_cast<long long>(g_get_monotonic_time() / 1000));
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void typed_done(GObject* view, GAsyncResult* result, gpointer) {
  const std::string typed = result_text(view, result, "typing");
  print_result("\"exports\": " + exports + ", \"print\": \"" + printed + "\", \"windows\": " +
               std::to_string(windows_after_print) + ", \"typing\": " + typed);
}

// Once the PDF is whole, the print window has a few seconds to close.
gboolean wait_for_pdf(gpointer) {
  static int waited = 0;
  if (!pdf_complete()) return G_SOURCE_CONTINUE;
  if (open_windows() > 1 && ++waited < 50) return G_SOURCE_CONTINUE;
  windows_after_print = open_windows();
  stage = "typing and closing";
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "hang", "i", close_mode == "hang" ? 1 : 0);
  call_probe(std::string(kEditorHelpers) + kTypeAndClose, g_variant_dict_end(&arguments), typed_done);
  return G_SOURCE_REMOVE;
}

void print_done(GObject* view, GAsyncResult* result, gpointer) {
  printed = result_text(view, result, "printing");
  stage = "printing";
  g_timeout_add(100, wait_for_pdf, nullptr);
}

void exports_done(GObject* view, GAsyncResult* result, gpointer) {
  exports = result_text(view, result, "exports");
  call_probe(std::string(kEditorHelpers) + kPrint, nullptr, print_done);
}

void run_exports() {
  stage = "exporting";
  call_probe(std::string(kEditorHelpers) + kExports, nullptr, exports_done);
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

void text_read(GObject* view, GAsyncResult* result, gpointer) {
  const std::string text = result_text(view, result, "reading the text");
  char* quoted = g_strescape(text.c_str(), nullptr);
  print_result(std::string("\"text\": \"") + quoted + "\"");
  g_free(quoted);
}

void editor_open(GObject* view, GAsyncResult* result, gpointer) {
  result_text(view, result, "opening the editor");
  if (close_mode == "read") {
    stage = "reading the text";
    call_probe(std::string(kEditorHelpers) + kReadText, nullptr, text_read);
    return;
  }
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
    std::fprintf(stderr, "usage: %s PDF_FILE CLOSE [SNAPSHOT_PNG]\n", argv[0]);
    return 2;
  }
  pdf_file = argv[1];
  close_mode = argv[2];
  if (argc > 3) snapshot_path = argv[3];
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.print_to_file = pdf_file;
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(150, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    stage = "opening the editor";
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "name", "s", "Essay.qvdoc");
    call_probe(std::string(kEditorHelpers) + kOpenEditor, g_variant_dict_end(&arguments), editor_open);
  };
  qv::platform::app_entry(1, argv, hooks);
}
