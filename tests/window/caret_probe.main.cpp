// quorvella-caret-probe: the real window program with a probe of the caret's blink. Once the start page has
// loaded it puts two text fields over the page: one without area (as the terminal's input) and one that can be
// seen, and focuses the first. Then it runs phases: a key typed or a click in the seen field (real X events,
// xdotool), or nothing; then it waits for the caret's blink to be stopped or running, as the phase expects,
// and reads the window's pixels under the seen field every 100 ms for a while.
// Prints "QUORVELLA_CARET {PHASE: {blinkMs, waitedMs, changes, focused}, ...}": the caret's blink time at the
// phase's end, how long the wait took, how often the seen field's picture changed, and the focused element.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "base/json.hpp"
#include "paint_probe.hpp"

namespace {
using qv::json;
using qv::probe::Box;
using qv::probe::Pixels;

// Two fields above everything the page draws: one without area, one with black text and caret on white;
// answers the seen one's box.
const char* kFields = R"JS(
const style = 'position: fixed; left: 200px; top: 200px; z-index: 100000; font: 40px monospace; padding: 0;' +
  'margin: 0; border: 0; outline: none; resize: none; background: #fff; color: #000; caret-color: #000;';
const unseen = document.createElement('textarea');
unseen.id = 'probe-unseen';
unseen.style.cssText = style + 'width: 0; height: 0';
const seen = document.createElement('textarea');
seen.id = 'probe-seen';
seen.style.cssText = style + 'width: 240px; height: 64px';
document.body.append(unseen, seen);
unseen.focus();
if (document.activeElement !== unseen) throw new Error('the field without area did not take the focus');
const r = seen.getBoundingClientRect();
return JSON.stringify({ x: r.x, y: r.y, w: r.width, h: r.height });
)JS";

struct Phase {
  const char* name;
  const char* action;  // "type X", "click" (the seen field) or none
  bool stopped;        // the blink awaited: stopped (the longest blink time) or running
  bool settles;        // waits first twice as long as the slowest stop took
  guint watch_ms;      // how long the seen field is then read
};
// The blink of a caret not seen stops a second after the last key or click; each phase waits for the blink it
// expects (within kAwaitMs), however loaded the machine. The seen field's phases first wait twice as long as the
// slowest stop took, so that the check which would have stopped its blink has run.
constexpr Phase kPhases[] = {
    {"unseenLoaded", nullptr, true, false, 0},       {"unseenTyped", "type a", false, false, 0},
    {"unseenIdle", nullptr, true, false, 0},         {"unseenTypedAgain", "type b", false, false, 0},
    {"unseenIdleAgain", nullptr, true, false, 0},    {"seenClicked", "click", false, true, 2500},
    {"seenIdle", nullptr, false, true, 3000}};
constexpr gint64 kAwaitMs = 15000;
qv::probe::PaintProbe probe("QUORVELLA_CARET");
Box field;
json report = json::object();
gint64 slowest_stop_ms = 0;

int blink_ms() {
  int ms = 0;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(probe.window)), "gtk-cursor-blink-time", &ms, nullptr);
  return ms;
}

struct Watch {
  gint64 end;
  Pixels last;
  int changes = 0;
};

void run_phase(std::size_t at);

void watch(std::size_t at, Watch* w) {
  const Pixels now = probe.read(field);
  if (now.rgb.empty()) probe.fail("no pixels under the field");
  if (!w->last.rgb.empty() && now != w->last) ++w->changes;
  w->last = now;
  if (g_get_monotonic_time() < w->end) return probe.after_ms(100, [at, w] { watch(at, w); });
  report[kPhases[at].name]["blinkMs"] = blink_ms();
  report[kPhases[at].name]["changes"] = w->changes;
  delete w;
  probe.run_script("return document.activeElement?.id || document.activeElement?.tagName || '';", json::object(),
                   [at](const std::string& focused) {
                     report[kPhases[at].name]["focused"] = focused;
                     run_phase(at + 1);
                   });
}

// Reads the blink time every 50 ms until it is the one the phase expects or kAwaitMs have passed, then watches.
void await_blink(std::size_t at, gint64 since) {
  const Phase& phase = kPhases[at];
  const gint64 waited_ms = (g_get_monotonic_time() - since) / 1000;
  if ((blink_ms() == G_MAXINT) != phase.stopped && waited_ms < kAwaitMs)
    return probe.after_ms(50, [at, since] { await_blink(at, since); });
  if (phase.stopped) slowest_stop_ms = std::max(slowest_stop_ms, waited_ms);
  report[phase.name] = {{"blinkMs", blink_ms()}, {"waitedMs", waited_ms}};
  watch(at, new Watch{g_get_monotonic_time() + static_cast<gint64>(phase.watch_ms) * 1000, {}});
}

// The point `x`, `y` of the view in the window's X coordinates.
std::string window_point(double x, double y) {
  graphene_point_t in = GRAPHENE_POINT_INIT(0, 0), out;
  if (!gtk_widget_compute_point(GTK_WIDGET(probe.view), GTK_WIDGET(probe.window), &in, &out)) probe.fail("view position");
  double frame_x = 0, frame_y = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(probe.window), &frame_x, &frame_y);
  return std::to_string(std::lround(out.x + frame_x + x)) + " " + std::to_string(std::lround(out.y + frame_y + y));
}

void act(const Phase& phase, qv::probe::PaintProbe::Then then) {
  if (!phase.action) return then();
  if (std::string(phase.action) != "click") return probe.xdotool(phase.action, then);
  const std::string xid = std::to_string(qv::probe::PaintProbe::xid(probe.window));
  probe.xdotool("mousemove --window " + xid + " " + window_point(field.x + 2, field.y + field.h / 2) + " click 1", then);
}

void run_phase(std::size_t at) {
  if (at == std::size(kPhases)) {
    probe.report(report);
    gtk_window_close(probe.window);
    return;
  }
  const Phase& phase = kPhases[at];
  probe.stage = phase.name;
  const guint settle_ms = phase.settles ? static_cast<guint>(2 * slowest_stop_ms) : 0;
  act(phase, [at, settle_ms] {
    probe.after_ms(settle_ms, [at] { await_blink(at, g_get_monotonic_time()); });
  });
}
}  // namespace

int main(int, char** argv) {
  probe.run(argv, 100, [] {
    probe.take_keyboard([] {
      probe.stage = "placing the fields";
      probe.run_script(kFields, json::object(), [](const std::string& box) {
        field = Box::from(json::parse(box));
        run_phase(0);
      });
    });
  });
}
