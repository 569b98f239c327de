// quorvella-copy-probe: the real window program with a probe of the clipboard. Once the start page has
// loaded the page opens the Terminal tab and its "How to get Claude Code" help; the probe then clicks the
// help's "Copy" with a real pointer event (xdotool, the window at the screen's origin), waits for the button
// to read "Copied", and reads the clipboard back from a second process. Prints "QUORVELLA_COPY {...}" and closes the window.
// Usage: quorvella-copy-probe            (the window)
//        quorvella-copy-probe --read     (prints the display's clipboard text)
#include <gio/gio.h>
#include <unistd.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace {
// Opens the Terminal tab, then its help chip, then finds the help's Copy button, each found by
// polling every 100 ms for up to 30 s; a miss answers an object with only `failed`, so help_opened
// finds no point and reports without clicking. Only animations with a finite iteration count are
// awaited, since an endless one would never finish.
const char* kOpenHelp = R"JS(
const until = async (find, ms = 30000) => {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    const found = find();
    if (found) return found;
  }
  return null;
};
const button = (scope, text) => [...document.querySelectorAll(scope + ' button')].find((b) => b.textContent.trim() === text);
const tab = await until(() => document.querySelector('[data-tour="tab-terminal"]'));
if (!tab) return { failed: 'no Terminal tab' };
tab.click();
const help = await until(() => button('.agents-chips', 'How to get Claude Code'));
if (!help) return { failed: 'no help chip' };
help.click();
const copy = await until(() => button('.cc-help', 'Copy'));
if (!copy) return { failed: 'no Copy button' };
// Measured once the dialog's entrance has ended: its pop-in scales it.
const entrance = copy.closest('.modal-scrim').getAnimations({ subtree: true }).filter((a) => a.effect?.getTiming().iterations !== Infinity);
await Promise.all(entrance.map((a) => a.finished.catch(() => {})));
const r = copy.getBoundingClientRect();
return { api: typeof navigator.clipboard?.writeText, x: r.left + r.width / 2, y: r.top + r.height / 2 };
)JS";

// True once any button of the help reads "Copied", which the page shows after its copy.
const char* kCopiedShown = R"JS(
return [...document.querySelectorAll('.cc-help button')].some((b) => b.textContent.trim() === 'Copied');
)JS";

WebKitWebView* view = nullptr;
GtkWindow* window = nullptr;
// The JSON of kOpenHelp's answer, printed raw into the report.
std::string opened;
bool copied = false;
int polls = 0;

// Exits at once with _exit, so no handlers of the program run; a missing error prints "no result".
[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_COPY_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  _exit(1);
}

// Never returns null: a failed call ends the process through fail. The caller owns the returned
// value and must unref it.
JSCValue* finish(GObject* source, GAsyncResult* result, const char* what) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) fail(what, error);
  return value;
}

// The clipboard text is escaped with g_strescape so quotes or newlines in it cannot break the
// one-line report; closing the window ends the run.
void report(const char* clipboard) {
  gchar* quoted = g_strescape(clipboard ? clipboard : "", nullptr);
  std::printf("QUORVELLA_COPY {\"opened\": %s, \"copied\": %s, \"clipboard\": \"%s\"}\n", opened.c_str(),
              copied ? "true" : "false", quoted);
  std::fflush(stdout);
  g_free(quoted);
  gtk_window_close(window);
}

// Takes the text after the reader's marker; output without the marker counts as an empty
// clipboard.
void read_back(GObject* source, GAsyncResult* result, gpointer) {
  gchar* out = nullptr;
  GError* error = nullptr;
  if (!g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, &error)) fail("reader", error);
  const char* text = out ? std::strstr(out, "QUORVELLA_CLIPBOARD ") : nullptr;
  report(text ? text + std::strlen("QUORVELLA_CLIPBOARD ") : "");
  g_free(out);
}

// Another process reads the clipboard, as any other program would.
void start_reader() {
  GError* error = nullptr;
  // Runs this same executable again with --read, so the clipboard is read from a separate process.
  char* self = g_file_read_link("/proc/self/exe", &error);
  if (!self) fail("own path", error);
  GSubprocess* reader = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, self, "--read", nullptr);
  g_free(self);
  if (!reader) fail("reader", error);
  g_subprocess_communicate_utf8_async(reader, nullptr, nullptr, read_back, nullptr);
}

gboolean poll_copied(gpointer);

// The first poll runs 300 ms after the click, then up to 50 polls 200 ms apart, about 10 s in all;
// the clipboard is read back whether or not "Copied" appeared, and `copied` holds the last poll's
// answer.
void copied_polled(GObject* source, GAsyncResult* result, gpointer) {
  JSCValue* value = finish(source, result, "copied poll");
  copied = jsc_value_to_boolean(value);
  g_object_unref(value);
  if (copied || ++polls >= 50)
    start_reader();
  else
    g_timeout_add(200, poll_copied, nullptr);
}

gboolean poll_copied(gpointer) {
  webkit_web_view_call_async_javascript_function(view, kCopiedShown, -1, nullptr, nullptr, nullptr, nullptr,
                                                 copied_polled, nullptr);
  return G_SOURCE_REMOVE;
}

// NAN when the property is missing or not a number, as in kOpenHelp's `failed` answer.
double number(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  const double out = jsc_value_is_number(value) ? jsc_value_to_double(value) : NAN;
  g_object_unref(value);
  return out;
}

void help_opened(GObject* source, GAsyncResult* result, gpointer) {
  JSCValue* value = finish(source, result, "open help");
  char* json = jsc_value_to_json(value, 0);
  opened = json ? json : "null";
  g_free(json);
  const double x = number(value, "x"), y = number(value, "y");
  g_object_unref(value);
  // No point to click: the report goes out with an empty clipboard.
  if (std::isnan(x) || std::isnan(y)) return report("");
  // Page coordinates to the screen's: the view within the window, the window's frame, the window at 0,0.
  graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), at;
  if (!gtk_widget_compute_point(GTK_WIDGET(view), GTK_WIDGET(window), &in, &at)) fail("view position", nullptr);
  double frame_x = 0, frame_y = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window), &frame_x, &frame_y);
  // Screen coordinates hold only because the window sits at the screen's origin: a view point at
  // 400 inside the window, with a frame offset of 10, gives 410.
  gchar* click = g_strdup_printf("xdotool mousemove %ld %ld click 1", std::lround(at.x + frame_x),
                                 std::lround(at.y + frame_y));
  GError* error = nullptr;
  if (!g_spawn_command_line_async(click, &error)) fail("xdotool", error);
  g_free(click);
  g_timeout_add(300, poll_copied, nullptr);
}

// Set in prepare as a 90 s guard over the whole run.
gboolean time_out(gpointer) { fail("time-out", nullptr); }

// No newline follows the text, so the parent's read after the marker holds exactly the clipboard
// text; the loop quits whether or not text came back.
void print_clipboard(GObject* source, GAsyncResult* result, gpointer loop) {
  char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
  std::printf("QUORVELLA_CLIPBOARD %s", text ? text : "");
  std::fflush(stdout);
  g_free(text);
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

int read_clipboard() {
  // This mode never starts the window program, so the toolkit must be set up here to reach the
  // display.
  gtk_init();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  gdk_clipboard_read_text_async(gdk_display_get_clipboard(gdk_display_get_default()), nullptr, print_clipboard, loop);
  g_main_loop_run(loop);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--read") == 0) return read_clipboard();
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(90, time_out, nullptr); };
  // The window and view are kept for the callbacks that run after this hook returns.
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    window = shell.window;
    view = shell.view;
    webkit_web_view_call_async_javascript_function(shell.view, kOpenHelp, -1, nullptr, nullptr, nullptr, nullptr,
                                                   help_opened, nullptr);
  };
  qv::platform::app_entry(1, argv, hooks);
}
