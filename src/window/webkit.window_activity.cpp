/*
 * Keeps the page told whether its window is active, by evaluating a script that sets a flag and
 * fires an event. report_window_activity hooks focus changes, map and unmap, the surface's state
 * once the window is realized, and each finished load. Every hook runs tell_page, which works the
 * state out afresh each time rather than tracking it.
 */
#include "window/webkit.window_activity.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
bool window_active(GtkWindow* window) {
  // An unmapped or unfocused window is inactive; a mapped, focused window is still inactive when
  // its toplevel surface is minimised.
  if (!gtk_widget_get_mapped(GTK_WIDGET(window)) || !gtk_window_is_active(window)) return false;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  return !(surface && GDK_IS_TOPLEVEL(surface) &&
           (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED));
}

void tell_page(ShellContext& shell) {
  const std::string script = std::string("if (window.__QUORVELLA__) { window.__QUORVELLA__.windowActive = ") +
                             (window_active(shell.window) ? "true" : "false") +
                             "; window.dispatchEvent(new Event('quorvella-window-active')); }";
  // The guard makes this a no-op before the bridge object exists; the load-finished hook tells the
  // page again once it has loaded.
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void changed(GObject*, GParamSpec*, gpointer shell) { tell_page(*static_cast<ShellContext*>(shell)); }

// The surface exists only after realize, so its state is watched from here.
void watch_surface(GtkWidget* window, gpointer shell) {
  g_signal_connect(gtk_native_get_surface(GTK_NATIVE(window)), "notify::state", G_CALLBACK(changed), shell);
}
}  // namespace

void report_window_activity(ShellContext& shell) {
  g_signal_connect(shell.window, "notify::is-active", G_CALLBACK(changed), &shell);
  // Swapped so that tell_page gets the shell as its only argument.
  g_signal_connect_swapped(shell.window, "map", G_CALLBACK(tell_page), &shell);
  g_signal_connect_swapped(shell.window, "unmap", G_CALLBACK(tell_page), &shell);
  g_signal_connect(shell.window, "realize", G_CALLBACK(watch_surface), &shell);
  auto loaded = +[](WebKitWebView*, WebKitLoadEvent event, gpointer shell_ptr) {
    if (event == WEBKIT_LOAD_FINISHED) tell_page(*static_cast<ShellContext*>(shell_ptr));
  };
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(loaded), &shell);
}
}  // namespace qv::platform
