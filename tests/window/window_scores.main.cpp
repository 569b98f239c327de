// quorvella-window-scores: the real window program with a probe for the study-break high scores.
// "play": once the start page has loaded, clicks the sidebar's canvas, waits for "Game Over", prints
// "QUORVELLA_SCORES {…}" and closes the window at once. "read": prints the best score the box shows.
// Usage: quorvella-window-scores play|read
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
const char* kWait = R"JS(
const wait = async (find, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const key = 'quorvella:arcade:' + game;
)JS";

const char* kPlay = R"JS(
const canvas = await wait(() => document.querySelector('.arcade-canvas'), 30000);
if (!canvas) return JSON.stringify({ error: 'no canvas' });
canvas.dispatchEvent(new MouseEvent('click', { bubbles: true }));
const final = await wait(() => document.querySelector('.arcade-final'), 60000);
return JSON.stringify({ final: final && final.textContent, stored: localStorage.getItem(key),
  overlays: [...document.querySelectorAll('.arcade-overlay')].map((o) => o.className),
  focus: document.activeElement && document.activeElement.className, hasFocus: document.hasFocus(),
  visibility: document.visibilityState, score: document.querySelector('.arcade-stat-num').textContent });
)JS";

const char* kRead = R"JS(
const best = await wait(() => document.querySelector('.arcade-hud .right .arcade-stat-num'), 30000);
return JSON.stringify({ best: best && best.textContent, stored: localStorage.getItem(key) });
)JS";

std::string script;
GtkWindow* main_window = nullptr;

void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  std::printf("QUORVELLA_SCORES %s\n", text ? text : (error ? error->message : "no result"));
  std::fflush(stdout);
  g_free(text);
  // At once, the way a user closes the window right after a game.
  gtk_window_close(main_window);
}

gboolean time_out(gpointer) {
  std::printf("QUORVELLA_SCORES_FAILED time-out\n");
  std::fflush(stdout);
  _exit(1);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "play") != 0 && std::strcmp(argv[1], "read") != 0)) {
    std::fprintf(stderr, "usage: %s play|read\n", argv[0]);
    return 2;
  }
  script = std::string(kWait) + (std::strcmp(argv[1], "play") == 0 ? kPlay : kRead);
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(120, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "game", "s", "dodge");
    webkit_web_view_call_async_javascript_function(shell.view, script.c_str(), -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, probe_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
