#include "window/webkit.caret_blink.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
constexpr const char* kWorld = "quorvella-caret-blink";
constexpr const char* kHandler = "quorvellaCaret";
constexpr guint kQuietMs = 1000;

// True when the focused element has no area, or nothing is focused: no caret is seen.
constexpr const char* kCaretUnseen =
    "(() => { const e = document.activeElement;"
    " if (!e || e === document.body) return true;"
    " const box = e.getBoundingClientRect(); return box.width === 0 || box.height === 0; })()";

// In every frame: "seen" when the focus moves to an element with area, whatever moved it (a key or click the
// page took late, a script); "loaded" at the top document's load event.
constexpr const char* kReports = R"JS((() => {
  const post = (what) => window.webkit.messageHandlers.quorvellaCaret.postMessage(what);
  document.addEventListener('focusin', (event) => {
    const box = event.target.getBoundingClientRect?.();
    if (box && box.width > 0 && box.height > 0) post('seen');
  }, true);
  if (window === window.top) window.addEventListener('load', () => post('loaded'), { once: true });
})();)JS";

struct CaretBlink {
  GtkSettings* settings;
  WebKitWebView* view;
  int desktop_ms;   // the desktop's blink time
  guint timer = 0;  // from the load or the last key or click until the check
  bool blinking = true;
};

void set_blinking(CaretBlink& blink, bool on) {
  if (blink.blinking == on) return;
  g_object_set(blink.settings, "gtk-cursor-blink-time", on ? blink.desktop_ms : G_MAXINT, nullptr);
  blink.blinking = on;
}

void caret_checked(GObject* view, GAsyncResult* result, gpointer data) {
  auto& blink = *static_cast<CaretBlink*>(data);
  JSCValue* unseen = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  // A key or click since the check started another.
  if (unseen && jsc_value_to_boolean(unseen) && blink.timer == 0) set_blinking(blink, false);
  if (unseen) g_object_unref(unseen);
}

gboolean quiet(gpointer data) {
  auto& blink = *static_cast<CaretBlink*>(data);
  blink.timer = 0;
  webkit_web_view_evaluate_javascript(blink.view, kCaretUnseen, -1, kWorld, nullptr, nullptr, caret_checked, &blink);
  return G_SOURCE_REMOVE;
}

void check_when_quiet(CaretBlink& blink) {
  if (blink.timer) g_source_remove(blink.timer);
  blink.timer = g_timeout_add(kQuietMs, quiet, &blink);
}

gboolean window_input(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_KEY_PRESS && type != GDK_BUTTON_PRESS && type != GDK_TOUCH_BEGIN) return FALSE;
  auto& blink = *static_cast<CaretBlink*>(data);
  set_blinking(blink, true);
  check_when_quiet(blink);
  return FALSE;
}

void page_report(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto& blink = *static_cast<CaretBlink*>(data);
  g_autofree char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  const std::string what = text ? text : "";
  if (what == "seen") set_blinking(blink, true);
  if (what == "loaded") check_when_quiet(blink);
}
}  // namespace

void stop_unseen_caret_blink(ShellContext& shell) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(shell.window));
  gboolean blinks = FALSE;
  int desktop_ms = 0;
  g_object_get(settings, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &desktop_ms, nullptr);
  if (!blinks) return;
  auto* blink = new CaretBlink{settings, shell.view, desktop_ms};  // lives as long as the process
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(shell.view);
  g_signal_connect(content, (std::string("script-message-received::") + kHandler).c_str(), G_CALLBACK(page_report),
                   blink);
  webkit_user_content_manager_register_script_message_handler(content, kHandler, kWorld);
  WebKitUserScript* reports = webkit_user_script_new_for_world(kReports, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                                               nullptr, nullptr);
  webkit_user_content_manager_add_script(content, reports);
  webkit_user_script_unref(reports);
  GtkEventController* input = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
  g_signal_connect(input, "event", G_CALLBACK(window_input), blink);
  gtk_widget_add_controller(GTK_WIDGET(shell.window), input);
}
}  // namespace qv::platform
