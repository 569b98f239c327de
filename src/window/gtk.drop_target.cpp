/*
 * Turns GTK drag-and-drop signals on the window into "enter", "over", "leave" and "drop" events
 * for the page, sent through App::emit. One DropState is shared by all five handlers. `entered`
 * marks an enter whose path list has not been sent yet. That report goes out at "enter" if the
 * file list is already loaded, at "notify::value" when the preloaded list arrives, or just before
 * the drop. While it is pending, motion reports nothing. `dropped` stops a "leave" that comes
 * after a drop from being reported.
 */
#include "window/gtk.drop_target.hpp"

#include <gtk/gtk.h>

#include "base/glib_handle.hpp"
#include "base/utf8.hpp"
#include "core/app.hpp"
#include "core/event_names.hpp"

namespace qv::platform {
namespace {
struct DropState {
  App* app;
  GtkWidget* window;
  bool entered = false;  // "enter" waits for the dragged paths
  bool dropped = false;  // a finished drop is not followed by "leave"
  double x = 0, y = 0;
};

// Multiplies by the widget's scale factor, so at scale 2 a point at (10, 5) is reported as (20,
// 10).
json position(DropState& state, double x, double y) {
  const int scale = gtk_widget_get_scale_factor(state.window);
  return {{"x", x * scale}, {"y", y * scale}};
}

// Gives an empty array for a null value or one not holding a file list; a file with no local path
// is skipped.
json paths_of(const GValue* value) {
  json paths = json::array();
  if (!value || !G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return paths;
  for (GSList* item = static_cast<GSList*>(g_value_get_boxed(value)); item; item = item->next) {
    // A name that is not UTF-8 could not come back as the same file: that path is left out.
    if (GCharPtr path{g_file_get_path(G_FILE(item->data))}; path && is_valid_utf8(path.get())) paths.push_back(path.get());
  }
  return paths;
}

// Clears `entered` first, so a drag reports its enter once; it uses the last position stored by
// enter or motion.
void send_enter(DropState& state, const GValue* value) {
  state.entered = false;
  state.app->emit(kDragDropEvent, {{"type", "enter"}, {"paths", paths_of(value)}, {"position", position(state, state.x, state.y)}});
}

// Stores the entry point and arms `entered`; resetting `dropped` lets a new drag after a drop
// report its leave. Returning COPY accepts the drag.
GdkDragAction on_enter(GtkDropTarget* target, double x, double y, gpointer state_ptr) {
  auto& state = *static_cast<DropState*>(state_ptr);
  state.x = x;
  state.y = y;
  state.entered = true;
  state.dropped = false;
  if (const GValue* value = gtk_drop_target_get_value(target)) send_enter(state, value);
  return GDK_ACTION_COPY;
}

void on_value(GtkDropTarget* target, GParamSpec*, gpointer state_ptr) {
  auto& state = *static_cast<DropState*>(state_ptr);
  // Only while the enter report is pending; later value changes send nothing.
  if (const GValue* value = gtk_drop_target_get_value(target); value && state.entered) send_enter(state, value);
}

GdkDragAction on_motion(GtkDropTarget*, double x, double y, gpointer state_ptr) {
  auto& state = *static_cast<DropState*>(state_ptr);
  state.x = x;
  state.y = y;
  // No "over" while the enter report is pending, so the page never gets motion before enter.
  if (!state.entered) state.app->emit(kDragDropEvent, {{"type", "over"}, {"position", position(state, x, y)}});
  return GDK_ACTION_COPY;
}

void on_leave(GtkDropTarget*, gpointer state_ptr) {
  auto& state = *static_cast<DropState*>(state_ptr);
  // Clearing `entered` means a value that arrives after leaving sends no enter.
  state.entered = false;
  if (!state.dropped) state.app->emit(kDragDropEvent, {{"type", "leave"}});
}

gboolean on_drop(GtkDropTarget*, const GValue* value, double x, double y, gpointer state_ptr) {
  auto& state = *static_cast<DropState*>(state_ptr);
  // If the file list never arrived before the drop, the enter is sent now with the drop's value,
  // so the page always gets enter before drop.
  if (state.entered) send_enter(state, value);
  state.dropped = true;
  state.app->emit(kDragDropEvent, {{"type", "drop"}, {"paths", paths_of(value)}, {"position", position(state, x, y)}});
  return TRUE;
}
}  // namespace

void attach_drop_target(GtkWidget* window, App& app) {
  // Allocated once and never freed; every handler below gets this pointer.
  auto* state = new DropState{&app, window};  // lives as long as the window, which lives as long as the process
  GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
  // Preloading fetches the file list while hovering, so enter can carry paths before any drop.
  gtk_drop_target_set_preload(target, TRUE);
  // The capture phase lets this controller see the drag before the web view, which is the window's
  // child.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
  g_signal_connect(target, "enter", G_CALLBACK(on_enter), state);
  g_signal_connect(target, "notify::value", G_CALLBACK(on_value), state);
  g_signal_connect(target, "motion", G_CALLBACK(on_motion), state);
  g_signal_connect(target, "leave", G_CALLBACK(on_leave), state);
  g_signal_connect(target, "drop", G_CALLBACK(on_drop), state);
  gtk_widget_add_controller(window, GTK_EVENT_CONTROLLER(target));
}
}  // namespace qv::platform
