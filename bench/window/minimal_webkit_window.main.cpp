// The yardstick for start-up: a plain GTK 4 window with a WebKitGTK view that loads one static page and
// answers one script call; prints how long after its start that answer came. With --stay it answers
// nothing and stays open on its page, the yardstick for an idle window (bench/window-idle.py).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>

#include "process_age.hpp"

namespace {
const char* kPage =
    "<!doctype html><title>static</title>"
    "<h1 style='font: 600 30px sans-serif; margin: 40px'>One static page</h1><p style='margin: 40px'>Nothing moves.</p>";

void answered(GObject* view, GAsyncResult* result, gpointer window) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  std::printf("QUORVELLA_BENCH minimal-first-answer-ms %.1f\n", process_age_ms());
  std::fflush(stdout);
  if (value) g_object_unref(value);
  gtk_window_close(GTK_WINDOW(window));
}

void loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer window) {
  if (event == WEBKIT_LOAD_FINISHED)
    webkit_web_view_evaluate_javascript(view, "document.title", -1, nullptr, nullptr, nullptr, answered, window);
}
}  // namespace

int main(int argc, char** argv) {
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  gtk_init();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window, "bare window");
  gtk_window_set_default_size(window, 1400, 900);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_window_set_child(window, GTK_WIDGET(view));
  if (!stay) g_signal_connect(view, "load-changed", G_CALLBACK(loaded), window);
  g_signal_connect_swapped(window, "close-request", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(window);
  webkit_web_view_load_html(view, kPage, "about:blank");
  g_main_loop_run(loop);
  return 0;
}
