// quorvella-drop-probe: the real window program, whose page opens the Documents tab at the folder named FOLDER
// of the workspace in its settings and prints "DROP_PROBE_READY". Files dropped onto the window then land there;
// once the toast "Added …" shows, it prints "QUORVELLA_DROP {toast, pageUrl, typed}" and closes the window.
// Usage: quorvella-drop-probe FOLDER
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"

namespace {
// Run first, with `folder` as its argument: it opens the Documents tab, clicks the tile of that
// name, waits for a breadcrumb step into the folder and returns the page URL. A wait that runs
// past 30 s throws, so folder_open fails the probe instead of announcing it ready.
const char* kOpenFolder = R"JS(
const until = async (find, ms = 30000) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
    const found = find();
    if (found) return found;
  }
  throw new Error('not found');
};
const panel = () => document.querySelector('[data-page="documents"]');
(await until(() => document.querySelector('[data-tour="tab-documents"]'))).click();
const tile = await until(() => [...panel().querySelectorAll('.doc-tile')].find((t) => t.querySelector('.doc-tile-name').textContent === folder));
tile.click();
await until(() => panel().querySelector('.breadcrumbs .crumb-step'));
// A drop the page took as text would land in a focused field.
const field = document.createElement('textarea');
field.id = 'drop-probe-field';
document.body.appendChild(field);
field.focus();
return location.href;
)JS";

// A missing toast after 90 s still yields an answer, with toast null, rather than an error. typed
// reads the field kOpenFolder focused, which holds any drop the page took as text.
const char* kAwaitToast = R"JS(
const until = async (find, ms = 90000) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const toast = await until(() => document.querySelector('[data-page="documents"] .doc-toast'));
return JSON.stringify({ toast: toast && toast.textContent, pageUrl: location.href,
                        typed: document.getElementById('drop-probe-field').value });
)JS";

std::string folder;
GtkWindow* main_window = nullptr;

// Prints which step failed and exits at once with status 1, without closing the window; it is
// passed to script_result as the handler for a failed script.
[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_DROP_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

std::string finish(GObject* view, GAsyncResult* result, const char* what) {
  return qv::probe::script_result(view, result, what, fail);
}

// The answer is printed before the window is closed, so it reaches stdout even though closing ends
// the run.
void toast_seen(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_DROP %s\n", finish(view, result, "toast").c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

// DROP_PROBE_READY comes only after the folder script succeeded, so files dropped from then on
// land in the opened folder; the toast wait starts right away.
void folder_open(GObject* view, GAsyncResult* result, gpointer) {
  finish(view, result, "open folder");
  std::printf("DROP_PROBE_READY\n");
  std::fflush(stdout);
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kAwaitToast, -1, nullptr, nullptr, nullptr,
                                                 nullptr, toast_seen, nullptr);
}

// fail never returns, so no value is returned here.
gboolean time_out(gpointer) { fail("time-out", nullptr); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  // The 150 s deadline covers the whole run, both scripts included.
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(150, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    // The folder name reaches the script as its argument `folder`, never pasted into the script
    // text.
    g_variant_dict_insert(&arguments, "folder", "s", folder.c_str());
    webkit_web_view_call_async_javascript_function(shell.view, kOpenFolder, -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, folder_open, nullptr);
  };
  // Only argv[0] is passed on, so FOLDER is not read by the window program itself.
  qv::platform::app_entry(1, argv, hooks);
}
