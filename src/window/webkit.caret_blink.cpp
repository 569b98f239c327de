#include "window/webkit.caret_blink.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
// True when the focused element has no area, or nothing is focused: no caret is seen.
constexpr const char* kCaretUnseen =
    "(() => { const e = document.activeElement;"
    " if (!e || e === document.body) return true;"
    " const box = e.getBoundingClientRect(); return box.width === 0 || box.height === 0; })()";
constexpr const char* kWorld = "quorvella-caret-blink";
constexpr guint kQuietMs = 1000;

struct CaretBlink {
  GtkSettings* settings;
  WebKitWebView* view;
  int desktop_ms;   // the desktop's blink time
  guint timer = 0;  // from the last key or click until the check
  bool blinking = true;
};

void set_blink_time(const CaretBlink& blink, int ms) {
  g_object_set(blink.settings, "gtk-cursor-blink-time", ms, nullptr);
}

void caret_checked(GObject* view, GAsyncResult* result, gpointer data) {
  auto& blink = *static_cast<CaretBlink*>(data);
  JSCValue* unseen = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  // A key or click since the check started another.
  if (unseen && jsc_value_to_boolean(unseen) && blink.timer == 0 && blink.blinking) {
    set_blink_time(blink, G_MAXINT);
    blink.blinking = false;
  }
  if (unseen) g_object_unref(unseen);
}

gboolean quiet(gpointer data) {
  auto& blink = *static_cast<CaretBlink*>(data);
  blink.timer = 0;
  webkit_web_view_evaluate_javascript(blink.view, kCaretUnseen, -1, kWorld, nullptr, nullptr, caret_checked, &blink);
  return G_SOURCE_REMOVE;
}

void check_when_quiet(CaretBlink& blink) { blink.timer = g_timeout_add(kQuietMs, quiet, &blink); }

gboolean window_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_KEY_PRESS && type != GDK_BUTTON_PRESS && type != GDK_TOUCH_BEGIN) return FALSE;
  auto& blink = *static_cast<CaretBlink*>(data);
  if (blink.timer) g_source_remove(blink.timer);
  if (!blink.blinking) set_blink_time(blink, blink.desktop_ms);
  blink.blinking = true;
  check_when_quiet(blink);
  return FALSE;
}
}  // namespace

void stop_unseen_caret_blink(ShellContext& shell) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(shell.window));
  gboolean blinks = FALSE;
  int desktop_ms = 0;
  g_object_get(settings, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &desktop_ms, nullptr);
  if (!blinks) return;
  auto* blink = new CaretBlink{settings, shell.view, desktop_ms};  // lives as long as the process
  check_when_quiet(*blink);
  GtkEventController* input = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
  g_signal_connect(input, "event", G_CALLBACK(window_input), blink);
  gtk_widget_add_controller(GTK_WIDGET(shell.window), input);
}
}  // namespace qv::platform
