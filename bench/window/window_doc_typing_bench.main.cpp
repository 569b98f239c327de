// quorvella-window-doc-typing-bench: typing in the real window, measured from outside the page. The workspace
// holds Long.qvdoc (50 pages) and Short.qvdoc (one paragraph); in alternating rounds each is opened from the
// Documents tab, its last line scrolled into view, and KEYS key presses go to the end of its last paragraph as
// real key events (xdotool). Each press's time runs from the moment xdotool has sent it to the moment the
// window's pixels around the typing line change (read from the X server every 2 ms on a thread of its own; the
// caret is hidden so that its blink is no change). Prints "QUORVELLA_BENCH doc-typing {...}" with p50 and p95
// of each, the keys never seen painted, and the long document's p95 over the short one's.
// Usage: quorvella-window-doc-typing-bench KEYS ROUNDS   (run by bench/window-doc-typing.sh)
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/json.hpp"
#include "editor_probe_scripts.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "screen_pixels.hpp"
#include "script_result.hpp"

namespace {
using qv::json;
using Clock = std::chrono::steady_clock;

// The cursor at the end of the last paragraph, in view; the caret hidden. Answers the typing line's box.
const char* kAtEnd = R"JS(
const sheet = editor().querySelector('.ProseMirror');
if (!document.getElementById('bench-caret')) {
  const style = document.createElement('style');
  style.id = 'bench-caret';
  style.textContent = '.ProseMirror { caret-color: transparent; }';
  document.head.append(style);
}
sheet.editor.commands.focus('end');
const { view } = sheet.editor;
const area = editor().querySelector('.doc-scroll');
const box = area.getBoundingClientRect();
area.scrollTop += view.coordsAtPos(view.state.doc.content.size - 1).top - (box.top + box.height / 2);
await new Promise((resolve) => setTimeout(resolve, 1000));
const end = view.coordsAtPos(view.state.doc.content.size - 1);
if (end.top < box.top || end.bottom > box.bottom) throw new Error('the typing line is out of view');
const page = sheet.getBoundingClientRect();
return JSON.stringify({ x: page.x, y: end.top, w: page.width, h: end.bottom - end.top });
)JS";

const char* kBack = R"JS(
editor().querySelector('.viewer-back').click();
await until('tiles', 60000, () => !editor() && document.querySelector('.doc-tile'));
return 'back';
)JS";

int keys = 60, rounds = 3;
// A key whose paint has not come after this long is given up on, and counted as unseen.
constexpr double kUnseenMs = 5000;
GtkWindow* main_window = nullptr;
WebKitWebView* main_view = nullptr;
std::vector<double> samples[2];
const char* kNames[2] = {"Short.qvdoc", "Long.qvdoc"};

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_BENCH_FAILED %s: %s\n", what, error ? error->message : "no result");
  std::fflush(stdout);
  std::exit(1);
}

using Done = std::function<void(const std::string&)>;

void run_script(const std::string& body, GVariant* arguments, Done done) {
  webkit_web_view_call_async_javascript_function(
      main_view, (std::string(qv::probe::kEditorHelpers) + body).c_str(), -1, arguments, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* then = static_cast<Done*>(data);
        (*then)(qv::probe::script_result(view, result, "page script", fail));
        delete then;
      },
      new Done(std::move(done)));
}

struct Round {
  unsigned long window;
  int doc;
  int count;
  int x, y, w, h;
  std::vector<double> times;
};

void next_round();

// On its own thread: each key sent and waited for on the screen, a short pause after it.
void type_keys(Round* round) {
  qv::probe::ScreenReader screen(round->window);
  for (int i = 0; i < round->count; ++i) {
    const auto before = screen.read(round->x, round->y, round->w, round->h);
    const char* key = i % 12 == 11 ? "xdotool key space" : "xdotool key a";
    if (!g_spawn_command_line_sync(key, nullptr, nullptr, nullptr, nullptr)) fail("xdotool", nullptr);
    const auto sent = Clock::now();
    double ms = -1;
    while (ms < 0) {
      const double waited = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      if (!(screen.read(round->x, round->y, round->w, round->h) == before) || waited > kUnseenMs) ms = waited;
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    round->times.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  g_idle_add_once(
      [](gpointer data) {
        auto* done = static_cast<Round*>(data);
        samples[done->doc].insert(samples[done->doc].end(), done->times.begin(), done->times.end());
        delete done;
        run_script(kBack, nullptr, [](const std::string&) { next_round(); });
      },
      round);
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(std::floor(q * values.size())))];
}

void report() {
  json out = {{"keys", keys}, {"rounds", rounds}};
  for (int doc = 0; doc < 2; ++doc)
    out[doc == 0 ? "short" : "long"] = {
        {"p50", quantile(samples[doc], 0.5)},
        {"p95", quantile(samples[doc], 0.95)},
        {"samples", samples[doc].size()},
        {"unseen", std::count_if(samples[doc].begin(), samples[doc].end(), [](double ms) { return ms > kUnseenMs; })}};
  out["p95Ratio"] = quantile(samples[1], 0.95) / quantile(samples[0], 0.95);
  out["p50Ratio"] = quantile(samples[1], 0.5) / quantile(samples[0], 0.5);
  std::printf("QUORVELLA_BENCH doc-typing %s\n", out.dump().c_str());
  std::fflush(stdout);
  gtk_window_close(main_window);
}

int step = 0;

// Round by round, the short document then the long one, each opened afresh.
void next_round() {
  if (step == 2 * rounds) return report();
  const int doc = step % 2;
  const int count = keys / rounds + (step / 2 < keys % rounds ? 1 : 0);
  ++step;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", kNames[doc]);
  run_script(qv::probe::kOpenEditor, g_variant_dict_end(&arguments), [doc, count](const std::string&) {
    run_script(kAtEnd, nullptr, [doc, count](const std::string& text) {
      const json line = json::parse(text);
      graphene_point_t in = GRAPHENE_POINT_INIT(0, 0), at;
      if (!gtk_widget_compute_point(GTK_WIDGET(main_view), GTK_WIDGET(main_window), &in, &at))
        fail("view position", nullptr);
      double frame_x = 0, frame_y = 0;
      gtk_native_get_surface_transform(GTK_NATIVE(main_window), &frame_x, &frame_y);
      auto* round = new Round{gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(main_window))), doc, count,
                              0, 0, 0, 0, {}};
      round->x = static_cast<int>(std::lround(at.x + frame_x + line["x"].get<double>()));
      round->y = static_cast<int>(std::lround(at.y + frame_y + line["y"].get<double>())) - 4;
      round->w = static_cast<int>(line["w"].get<double>());
      round->h = static_cast<int>(line["h"].get<double>()) * 3 + 8;
      std::thread(type_keys, round).detach();
    });
  });
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) keys = std::atoi(argv[1]);
  if (argc > 2) rounds = std::atoi(argv[2]);
  qv::platform::RunHooks hooks;
  hooks.page_loaded = [](qv::platform::ShellContext& shell) {
    main_window = shell.window;
    main_view = shell.view;
    next_round();
  };
  qv::platform::app_entry(1, argv, hooks);
}
