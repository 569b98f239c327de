// quorvella-window-bench: the real window with a timing probe. When the start page has loaded, the probe
// sends one command and the program prints how long after its own start the answer came; then it sends
// ROUNDS small commands one after another through the IPC protocol and prints their rate and latencies.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "process_age.hpp"

namespace {
// Runs as the body of an async function, and rounds is the parameter supplied by first_done's
// argument dictionary. Each call is awaited before the next starts, so the times are sequential
// round trips. The percentile index is floor(q × n), capped at n − 1; with 2000 rounds, p99 reads
// sorted index 1980.
const char* kProbe = R"JS(
const key = window.__QUORVELLA__.key;
const call = async () => {
  const r = await fetch('ipc://localhost/' + encodeURIComponent('plugin:app|version'), {
    method: 'POST', body: '{}', headers: { 'Content-Type': 'application/json', 'X-Quorvella-Key': key } });
  if (r.headers.get('X-Quorvella-Status') !== 'ok') throw new Error('bad answer');
  return r.json();
};
const times = [];
const started = performance.now();
for (let i = 0; i < rounds; i++) {
  const t = performance.now();
  await call();
  times.push(performance.now() - t);
}
const total = performance.now() - started;
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
return JSON.stringify({ rounds, perSecond: rounds / (total / 1000), p50: at(0.5), p99: at(0.99) });
)JS";

// Sends one get_config request with the key the page exposes and returns the X-Quorvella-Status
// header, which first_done prints as text.
const char* kFirst = R"JS(
const r = await fetch('ipc://localhost/get_config', { method: 'POST', body: '{}',
  headers: { 'Content-Type': 'application/json', 'X-Quorvella-Key': window.__QUORVELLA__.key } });
return r.headers.get('X-Quorvella-Status');
)JS";

// Set from the first argument; 0 stops after the first answer without running kProbe.
int rounds = 2000;
// Filled in by page_loaded so that the completion callbacks can close the window and end the run.
GtkWindow* main_window = nullptr;

// Takes the script result, converts it to a std::string and frees both the C string and the JSC
// value. On failure it prints the error and exits with 1 at once, without closing the window.
std::string text_of(GObject* view, GAsyncResult* result) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    std::printf("failed: %s\n", error ? error->message : "?");
    std::exit(1);
  }
  char* text = jsc_value_to_string(value);
  std::string out = text;
  g_free(text);
  g_object_unref(value);
  return out;
}

void rounds_done(GObject* view, GAsyncResult* result, gpointer) {
  std::printf("QUORVELLA_BENCH ipc %s\n", text_of(view, result).c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

void first_done(GObject* view, GAsyncResult* result, gpointer) {
  // The age is read before text_of converts the result, so the conversion does not count toward
  // the first-answer time.
  const double age = process_age_ms();
  const std::string status = text_of(view, result);
  std::printf("QUORVELLA_BENCH first-answer-ms %.1f status %s\n", age, status.c_str());
  std::fflush(stdout);
  // gtk_window_close returns void, so returning its call both closes the window and leaves the
  // function.
  if (rounds == 0) return gtk_window_close(main_window);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // The dictionary key "rounds" becomes the variable rounds inside kProbe.
  g_variant_dict_insert(&arguments, "rounds", "i", rounds);
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), kProbe, -1, g_variant_dict_end(&arguments),
                                                 nullptr, nullptr, nullptr, rounds_done, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  // std::atoi yields 0 for a non-numeric argument, which means first answer only.
  if (argc > 1) rounds = std::atoi(argv[1]);
  qv::platform::RunHooks hooks;
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    webkit_web_view_call_async_javascript_function(shell.view, kFirst, -1, nullptr, nullptr, nullptr, nullptr,
                                                   first_done, nullptr);
  };
  // Only argv[0] is passed on, with count 1, so the rounds argument stays with this program.
  qv::platform::app_entry(1, argv, hooks);
}
