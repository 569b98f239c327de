// quorvella-window-terminal-flood-bench: the Terminal tab's flood in the real window against xterm.js alone
// in a plain web view of the same engine, in the same run. The page script (bench/terminal-window/page.js) types
// COMMAND into the shell and times it until its end mark is drawn, after timing the keys' echo with
// bench/terminal-flood.py idle and flooding; then the bare script
// (bench/terminal-window/bare.js) writes FILE's bytes to a widget of the same size. Prints
// "QUORVELLA_TERMINAL_FLOOD {"page": …, "bare": …}" and closes both windows. THEME is the page's widget theme
// as JSON. With QUORVELLA_BENCH_COMPOSITING set, both views composite (accelerated compositing, through the
// software rasteriser where there is no GPU) instead of the page's own setting.
// Usage: quorvella-window-terminal-flood-bench BENCH_DIR XTERM_DIR FONT_WOFF2 FILE COMMAND THEME
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
std::string bench_dir, xterm_dir, font_path, file_path, command, theme, page_result;
GtkWindow* main_window = nullptr;
GtkWindow* bare_window = nullptr;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string result_text(GObject* view, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  char* text = value ? jsc_value_to_string(value) : nullptr;
  std::string out = text ? text : "\"" + std::string(error ? error->message : "no result") + "\"";
  g_free(text);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  return out;
}

void bare_done(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_TERMINAL_FLOOD {\"page\": %s, \"bare\": %s}\n", page_result.c_str(),
              result_text(view, result).c_str());
  std::fflush(stdout);
  gtk_window_close(bare_window);
  gtk_window_close(main_window);
}

double number_after(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\":");
  return at == std::string::npos ? 0 : std::stod(json.substr(at + key.size() + 3));
}

void bare_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const std::string script = read_file(bench_dir + "/terminal-window/bare.js");
  const std::string xterm = read_file(xterm_dir + "/lib/xterm.js");
  const std::string fit = read_file(xterm_dir + "/../addon-fit/lib/addon-fit.js");
  const std::string css = read_file(xterm_dir + "/css/xterm.css");
  const std::string font = read_file(font_path);
  gchar* font64 = g_base64_encode(reinterpret_cast<const guchar*>(font.data()), font.size());
  const std::string text = read_file(file_path);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "xterm", "s", xterm.c_str());
  g_variant_dict_insert(&arguments, "fit", "s", fit.c_str());
  g_variant_dict_insert(&arguments, "css", "s", css.c_str());
  g_variant_dict_insert(&arguments, "font", "s", font64);
  g_variant_dict_insert(&arguments, "text", "s", text.c_str());
  g_variant_dict_insert(&arguments, "theme", "s", theme.c_str());
  g_variant_dict_insert(&arguments, "width", "d", number_after(page_result, "width"));
  g_variant_dict_insert(&arguments, "height", "d", number_after(page_result, "height"));
  g_free(font64);
  webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, bare_done, nullptr);
}

void page_done(GObject* view, GAsyncResult* result, gpointer) {
  page_result = result_text(view, result);
  // The page's view's rendering (software where there is no GPU), so both draw the same way.
  const WebKitHardwareAccelerationPolicy policy =
      webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  bare_window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_default_size(bare_window, 1400, 900);
  GtkWidget* bare = webkit_web_view_new();
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(bare)), policy);
  gtk_window_set_child(bare_window, bare);
  g_signal_connect(bare, "load-changed", G_CALLBACK(bare_loaded), nullptr);
  gtk_window_present(bare_window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(bare), "<!doctype html><body style='margin:0'></body>", "about:blank");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s BENCH_DIR XTERM_DIR FONT_WOFF2 FILE COMMAND THEME\n", argv[0]);
    return 2;
  }
  bench_dir = argv[1];
  xterm_dir = argv[2];
  font_path = argv[3];
  file_path = argv[4];
  command = argv[5];
  theme = argv[6];
  qv::platform::RunHooks hooks;
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    // For comparison: the page's view (and so the bare one) composited, as on a machine with a GPU.
    if (std::getenv("QUORVELLA_BENCH_COMPOSITING"))
      webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(shell.view),
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    const std::string script = read_file(bench_dir + "/terminal-window/page.js");
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "command", "s", command.c_str());
    g_variant_dict_insert(&arguments, "echo", "s", ("python3 '" + bench_dir + "/terminal-flood.py'").c_str());
    webkit_web_view_call_async_javascript_function(shell.view, script.c_str(), -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, page_done, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
