// quorvella-editor-window-smoke: the real window program with a probe of what the editors need from the
// shell. Once the start page has loaded the page opens an empty window, writes a print page into it and
// prints it (to PDF_FILE, without the dialog); when the PDF is complete the probe stands in for an editor
// with a save waiting (a flush that takes FLUSH_MS, then writes flushed.txt) and closes the main window.
// Prints "QUORVELLA_EDITOR_SMOKE {...}".
// Usage: quorvella-editor-window-smoke PDF_FILE FLUSH_MS
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gtk/gtk.run.hpp"
#include "platform/gtk/shell_context.hpp"

namespace {
const char* kPrintProbe = R"JS(
const view = window.open('', '_blank');
if (!view) return 'no window';
view.document.open();
view.document.write('<html><head><title>Essay.qvdoc</title></head><body><p>Printed from the editor</p></body></html>');
view.document.close();
view.focus();
view.print();
return 'printed';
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
std::string printed;
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_EDITOR_SMOKE_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

std::string result_text(GObject* view, GAsyncResult* result, const char* what) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) fail(what, error);
  char* text = jsc_value_to_string(value);
  std::string out = text;
  g_free(text);
  g_object_unref(value);
  return out;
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
  std::printf("QUORVELLA_EDITOR_SMOKE {\"print\": \"%s\", \"closing\": %lld}\n", printed.c_str(),
              static_cast<long long>(g_get_monotonic_time() / 1000));
  std::fflush(stdout);
  gtk_window_close(main_window);
}

gboolean wait_for_pdf(gpointer) {
  if (!pdf_complete()) return G_SOURCE_CONTINUE;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "wait", "i", flush_ms);
  webkit_web_view_call_async_javascript_function(main_view, kFlushProbe, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, flush_probe_done, nullptr);
  return G_SOURCE_REMOVE;
}

void print_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  printed = result_text(view, result, "print probe");
  g_timeout_add(100, wait_for_pdf, nullptr);
}

gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PDF_FILE FLUSH_MS\n", argv[0]);
    return 2;
  }
  pdf_file = argv[1];
  flush_ms = std::atoi(argv[2]);
  qv::platform::RunHooks hooks;
  hooks.print_to_file = pdf_file;
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(60, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    webkit_web_view_call_async_javascript_function(shell.view, kPrintProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                   print_probe_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
