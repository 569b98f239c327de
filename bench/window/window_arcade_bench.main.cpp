// quorvella-window-arcade-bench: the real window with the arcade frame-rate probe. Once the start page has
// loaded it runs the page script SCRIPT (bench/arcade-fps.page.js) for GAME, prints
// "QUORVELLA_ARCADE {…}" and closes the window.
// Usage: quorvella-window-arcade-bench SCRIPT GAME SECONDS
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
std::string script, game;
int seconds = 10;
GtkWindow* main_window = nullptr;

void probe_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  std::printf("QUORVELLA_ARCADE %s\n", text ? text : (error ? error->message : "no result"));
  std::fflush(stdout);
  g_free(text);
  gtk_window_close(main_window);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SCRIPT GAME SECONDS\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  script.assign(std::istreambuf_iterator<char>(in), {});
  game = argv[2];
  seconds = std::atoi(argv[3]);
  qv::platform::RunHooks hooks;
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "game", "s", game.c_str());
    g_variant_dict_insert(&arguments, "seconds", "i", seconds);
    webkit_web_view_call_async_javascript_function(shell.view, script.c_str(), -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, probe_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
