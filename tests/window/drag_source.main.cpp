// quorvella-drag-source: a test-only GTK 4 window, 240 × 240 px, whose whole area drags the given files as a file
// list, the way a file manager offers them. Prints "DRAG_SOURCE_READY" once shown.
// Usage: quorvella-drag-source FILE...
#include <gtk/gtk.h>

#include <cstdio>

namespace {
GdkContentProvider* prepare(GtkDragSource*, double, double, gpointer files) {
  return gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, static_cast<GSList*>(files));
}

gboolean announce(gpointer) {
  std::printf("DRAG_SOURCE_READY\n");
  std::fflush(stdout);
  return G_SOURCE_REMOVE;
}
}  // namespace

int main(int argc, char** argv) {
  gtk_init();
  GSList* files = nullptr;
  for (int i = argc - 1; i >= 1; --i) files = g_slist_prepend(files, g_file_new_for_path(argv[i]));
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 240);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* label = gtk_label_new("drag me");
  gtk_window_set_child(GTK_WINDOW(window), label);
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(prepare), files);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_present(GTK_WINDOW(window));
  g_timeout_add(500, announce, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(window, "close-request", G_CALLBACK(g_main_loop_quit), loop);
  g_main_loop_run(loop);
}
