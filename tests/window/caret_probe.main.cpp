// quorvella-caret-probe: the real window program with a probe of the caret's blink. Once the start page has
// loaded it puts two text fields over the page: one without area (as the terminal's input) and one that can be
// seen, and focuses the first. Then it runs phases: a key typed or a click in the seen field (real X events,
// xdotool), or nothing; then it reads the window's pixels under the seen field every 100 ms for a while.
// Prints "QUORVELLA_CARET {PHASE: {blinkMs, changes}, ...}": the caret's blink time at the phase's end, and
// how often the seen field's picture changed.
#include <gtk/gtk.h>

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
  guint wait_ms;        // before the reading
  guint watch_ms;       // how long the seen field is read
};
// The blink of a caret not seen stops a second after the last key or click.
constexpr Phase kPhases[] = {{"unseenTyped", "type a", 0, 300},      {"unseenIdle", nullptr, 1500, 300},
                             {"unseenTypedAgain", "type b", 0, 300}, {"unseenIdleAgain", nullptr, 1500, 300},
                             {"seenClicked", "click", 0, 2500},      {"seenIdle", nullptr, 1000, 3000}};
qv::probe::PaintProbe probe("QUORVELLA_CARET");
Box field;
json report = json::object();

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
  int blink_ms = 0;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(probe.window)), "gtk-cursor-blink-time", &blink_ms, nullptr);
  report[kPhases[at].name] = {{"blinkMs", blink_ms}, {"changes", w->changes}};
  delete w;
  run_phase(at + 1);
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
  act(phase, [at, &phase] {
    probe.after_ms(phase.wait_ms, [at, &phase] {
      watch(at, new Watch{g_get_monotonic_time() + static_cast<gint64>(phase.watch_ms) * 1000, {}});
    });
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
