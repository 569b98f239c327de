// What the paint probes share: page scripts run in the main window's view, pauses, key events sent with
// xdotool, another window covering the main one for a while, and the main window's own pixels under a box the
// page names in the view's coordinates. Each probe prints one line "MARK {...}" or "MARK_FAILED what".
#pragma once

#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "base/json.hpp"
#include "editor_probe_scripts.hpp"
#include "offline_hooks.hpp"
#include "screen_pixels.hpp"
#include "script_result.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"

namespace qv::probe {
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  static Box from(const json& box) {
    return {box["x"].get<double>(), box["y"].get<double>(), box["w"].get<double>(), box["h"].get<double>()};
  }
  // The part of this box inside `clip`, shrunk by `inset` on each side; empty when nothing is left.
  Box within(const Box& clip, double inset) const {
    const double x0 = std::max(x, clip.x) + inset, y0 = std::max(y, clip.y) + inset;
    const double x1 = std::min(x + w, clip.x + clip.w) - inset, y1 = std::min(y + h, clip.y + clip.h) - inset;
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
  }
  bool empty() const { return w < 1 || h < 1; }
};

class PaintProbe {
 public:
  using Then = std::function<void()>;
  using Answer = std::function<void(const std::string&)>;

  explicit PaintProbe(std::string mark) : mark_(std::move(mark)) {}

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  const char* stage = "loading the page";

  // Runs the window program; once its start page has loaded, `steps`. Fails when the probe has not ended after
  // `seconds`.
  [[noreturn]] void run(char** argv, guint seconds, Then steps) {
    steps_ = std::move(steps);
    platform::RunHooks hooks = offline_hooks();
    hooks.prepare = [this, seconds](App&) {
      g_timeout_add_seconds(seconds, [](gpointer self) -> gboolean { static_cast<PaintProbe*>(self)->fail("time-out"); },
                            this);
    };
    hooks.page_loaded = [this](platform::ShellContext& shell) {
      window = shell.window;
      view = shell.view;
      steps_();
    };
    platform::app_entry(1, argv, hooks);
  }

  [[noreturn]] void fail(const std::string& what) const {
    std::printf("%s_FAILED %s: %s\n", mark_.c_str(), stage, what.c_str());
    std::fflush(stdout);
    _exit(1);
  }
  void report(const json& result) const {
    std::printf("%s %s\n", mark_.c_str(), result.dump().c_str());
    std::fflush(stdout);
  }

  // Runs a page script (after the shared helpers) with `arguments` (a JSON object of strings), then `done`
  // with its answer.
  void run_script(const char* body, const json& arguments, Answer done) {
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    for (const auto& [name, value] : arguments.items())
      g_variant_dict_insert(&dict, name.c_str(), "s", value.get<std::string>().c_str());
    struct Call {
      PaintProbe* probe;
      Answer done;
    };
    webkit_web_view_call_async_javascript_function(
        view, (std::string(kEditorHelpers) + body).c_str(), -1, g_variant_dict_end(&dict), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* call = static_cast<Call*>(data);
          const std::string text = script_result(source, result, call->probe->stage, [call](const char*, GError* error) {
            call->probe->fail(error ? error->message : "no result");
          });
          call->done(text);
          delete call;
        },
        new Call{this, std::move(done)});
  }

  static void after_ms(guint ms, Then then) {
    g_timeout_add_once(
        ms,
        [](gpointer data) {
          auto* run = static_cast<Then*>(data);
          (*run)();
          delete run;
        },
        new Then(std::move(then)));
  }

  // Runs xdotool with `arguments` (a shell-quoted argument list) and waits for it to end.
  void xdotool(const std::string& arguments, Then then) {
    gint argc = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(("xdotool " + arguments).c_str(), &argc, &argv, &error)) fail(error->message);
    GPid pid = 0;
    const bool started = g_spawn_async(nullptr, argv, nullptr,
                                       static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                       nullptr, &pid, &error);
    g_strfreev(argv);
    if (!started) fail(error->message);
    g_child_watch_add(
        pid,
        [](GPid child, gint, gpointer data) {
          g_spawn_close_pid(child);
          auto* run = static_cast<Then*>(data);
          (*run)();
          delete run;
        },
        new Then(std::move(then)));
  }

  static unsigned long xid(GtkWindow* of) { return gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(of))); }

  // The main window has the keyboard focus (there is no window manager to give it), its keys do not repeat
  // however late their release comes on a busy machine, and the pointer rests in the screen's far corner, where
  // it hovers over nothing the probes read.
  void take_keyboard(Then then) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) fail("no X display");
    XAutoRepeatOff(display);
    const std::string corner = std::to_string(DisplayWidth(display, DefaultScreen(display)) - 1) + " " +
                               std::to_string(DisplayHeight(display, DefaultScreen(display)) - 1);
    XCloseDisplay(display);
    gtk_widget_grab_focus(GTK_WIDGET(view));
    xdotool("mousemove " + corner, [this, then] {
      xdotool("windowfocus --sync " + std::to_string(xid(window)), then);
    });
  }

  // The main window's pixels under `box` (the view's coordinates).
  Pixels read(const Box& box) const {
    graphene_point_t in = GRAPHENE_POINT_INIT(0, 0), at;
    if (!gtk_widget_compute_point(GTK_WIDGET(view), GTK_WIDGET(window), &in, &at)) fail("view position");
    double frame_x = 0, frame_y = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &frame_x, &frame_y);
    ScreenReader screen(xid(window));
    return screen.read(static_cast<int>(std::lround(at.x + frame_x + box.x)),
                       static_cast<int>(std::lround(at.y + frame_y + box.y)), static_cast<int>(box.w),
                       static_cast<int>(box.h));
  }

  // Another window, larger than the main one, over it for `ms`; then gone. `then` hears whether it lay above
  // the whole main window while it was there.
  void cover(guint ms, std::function<void(bool)> then) {
    GtkWindow* other = GTK_WINDOW(gtk_window_new());
    gtk_window_set_decorated(other, FALSE);
    gtk_window_set_default_size(other, gtk_widget_get_width(GTK_WIDGET(window)) + 200,
                                gtk_widget_get_height(GTK_WIDGET(window)) + 200);
    gtk_window_set_child(other, gtk_label_new("A window in front"));
    gtk_window_present(other);
    after_ms(ms, [this, other, then] {
      const bool covered = lies_over(xid(other), xid(window));
      gtk_window_destroy(other);
      then(covered);
    });
  }

  // Reads with `read` until `good` takes what it read or `tries` readings, half a second apart, have passed;
  // then `then` with the last reading and how many came before it.
  static void read_until(std::function<void(std::function<void(json)>)> read, std::function<bool(const json&)> good,
                         int tries, std::function<void(json, int)> then, int before = 0) {
    read([=](json reading) {
      if (good(reading) || before + 1 >= tries) return then(std::move(reading), before);
      after_ms(500, [=] { read_until(read, good, tries, then, before + 1); });
    });
  }

 private:
  // Whether `over` is viewable, stacked above `under` and holds all of it.
  static bool lies_over(Window over, Window under) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes a{}, b{};
    bool result = XGetWindowAttributes(display, over, &a) && XGetWindowAttributes(display, under, &b) &&
                  a.map_state == IsViewable;
    Window root = 0, parent = 0, *children = nullptr, child = 0;
    unsigned count = 0;
    int ax = 0, ay = 0, bx = 0, by = 0;
    result = result && XTranslateCoordinates(display, over, a.root, 0, 0, &ax, &ay, &child) &&
             XTranslateCoordinates(display, under, b.root, 0, 0, &bx, &by, &child) && ax <= bx && ay <= by &&
             ax + a.width >= bx + b.width && ay + a.height >= by + b.height;
    if (result && XQueryTree(display, a.root, &root, &parent, &children, &count)) {
      int over_at = -1, under_at = -1;
      for (unsigned i = 0; i < count; ++i) {
        if (children[i] == over) over_at = static_cast<int>(i);
        if (children[i] == under) under_at = static_cast<int>(i);
      }
      result = over_at > under_at && under_at >= 0;  // later children lie higher
      XFree(children);
    }
    XCloseDisplay(display);
    return result;
  }

  std::string mark_;
  Then steps_;
};
}  // namespace qv::probe
