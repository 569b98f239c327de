/*
 * Sets up the GTK side of the main window. It keeps GTK's settings on a light theme, builds the
 * window from the manifest's sizes, and raises it on request. force_light_theme reads the default
 * settings, so it runs after gtk_init, and it applies the theme again on each change.
 */
#include "window/gtk.window.hpp"

#include <gtk/gtk.h>

#include <string>

#include "base/glib_handle.hpp"
#include "host/manifest.hpp"

namespace qv::platform {
namespace {
// "Adwaita-dark" becomes "Adwaita" and "Foo:dark" becomes "Foo"; a name that is only "-dark" is
// kept. The new name fires the notify again, and that pass finds no suffix, so it stops.
void keep_light(GtkSettings* settings) {
  gboolean dark = FALSE;
  gchar* theme_out = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme_out, nullptr);
  const GCharPtr theme(theme_out);
  // Set only when dark, so the notification this raises finds FALSE and changes nothing.
  if (dark) g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  std::string name = theme ? theme.get() : "";
  for (const std::string suffix : {"-dark", ":dark"}) {
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.erase(name.size() - suffix.size());
      g_object_set(settings, "gtk-theme-name", name.c_str(), nullptr);
    }
  }
}
}  // namespace

void force_light_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  keep_light(settings);
  // The system may switch its theme while the program runs.
  auto again = +[](GtkSettings* changed, GParamSpec*, gpointer) { keep_light(changed); };
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(again), nullptr);
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(again), nullptr);
}

GtkWindow* create_main_window(const WindowSpec& window_spec, GtkWidget* content) {
  auto* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window, window_spec.title.c_str());
  gtk_window_set_default_size(window, window_spec.width, window_spec.height);
  // The default size is only the starting size; the size request is the smallest the user can
  // shrink it to.
  gtk_widget_set_size_request(GTK_WIDGET(window), window_spec.min_width, window_spec.min_height);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_child(window, content);
  return window;
}

void focus_window(GtkWindow* window) {
  // Does nothing for a null, hidden or already active window.
  if (!window || !gtk_widget_get_visible(GTK_WIDGET(window)) || gtk_window_is_active(window)) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  // A minimised window stays minimised.
  if (surface && GDK_IS_TOPLEVEL(surface) &&
      (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED))
    return;
  gtk_window_present(window);
}
}  // namespace qv::platform
