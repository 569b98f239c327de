// quorvella-art-probe: the real window program with a probe for the background art. Once the start page has
// loaded it reads the globe's and the stars' drawn state in phases: the window active (the art must move),
// another window of the program given the focus, the window minimised, the window hidden (the art must hold
// still in each, and the page must hear that its window is not active), each followed by the window active
// again (the art moves again). With no window manager under Xvfb, minimising is done as a window manager does
// it: the window is unmapped from outside the toolkit, which then counts it minimised. It prints
// "QUORVELLA_ART {active: …, inactive: …, again: …, minimised: …, restored: …, hidden: …, shown: …}" and
// closes the window.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>
// After the toolkit's headers: Xlib's macros would clash with their names.
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

#include <cstdio>
#include <string>

#include "offline_hooks.hpp"
#include "window/gtk.run.hpp"
#include "window/shell_context.hpp"
#include "script_result.hpp"

namespace {
// Answers whether the art's drawn state changed within `ms`: at once when it does (`moved`), or after `ms`
// when it did not; with what the page believes of its window.
const char* kSample = R"JS(
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
let globe = null;
for (let i = 0; i < 600 && !globe; i++, await wait(50)) globe = document.querySelector('.bg-globe');
if (!globe) return JSON.stringify({ error: 'no globe' });
const drawn = () => JSON.stringify([getComputedStyle(globe).transform,
  ...[...document.querySelectorAll('.bg-star')].map((s) => getComputedStyle(s).opacity + ' ' + getComputedStyle(s).transform)]);
const first = drawn();
let moved = false;
for (const end = performance.now() + ms; !moved && performance.now() < end; await wait(50)) moved = drawn() !== first;
return JSON.stringify({ moved, windowActive: window.__QUORVELLA__.windowActive, still: document.documentElement.classList.contains('window-still') });
)JS";

// What the main window is in a phase; a phase after a minimised or hidden one first brings the window back.
enum class State { active, behind_other, minimised, hidden };
struct Phase {
  const char* name;
  State state;
  int ms;  // how long the art is watched
};
// A still phase watches for three of the globe's steps; a moving one waits until the first change.
constexpr Phase kPhases[] = {{"active", State::active, 20000},   {"inactive", State::behind_other, 1500},
                             {"again", State::active, 20000},    {"minimised", State::minimised, 1500},
                             {"restored", State::active, 20000}, {"hidden", State::hidden, 1500},
                             {"shown", State::active, 20000}};

qv::platform::ShellContext* shell = nullptr;
GtkWindow* other = nullptr;
std::size_t phase = 0;
std::string results;

[[noreturn]] void fail(const char* what, GError* error) {
  std::printf("QUORVELLA_ART_FAILED %s: %s\n", what, error ? error->message : "?");
  std::fflush(stdout);
  _exit(1);
}

void run_phase();

void sampled(GObject* view, GAsyncResult* result, gpointer) {
  results += std::string(results.empty() ? "{" : ", ") + "\"" + kPhases[phase].name +
             "\": " + qv::probe::script_result(view, result, "sample", fail);
  if (++phase < std::size(kPhases)) return run_phase();
  std::printf("QUORVELLA_ART %s}\n", results.c_str());
  std::fflush(stdout);
  gtk_window_close(other);
  gtk_window_close(shell->window);
}

void sample() {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "ms", "i", kPhases[phase].ms);
  webkit_web_view_call_async_javascript_function(shell->view, kSample, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, sampled, nullptr);
}

bool minimised() {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(shell->window));
  return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
}

bool in_state(State state) {
  const bool active = gtk_window_is_active(shell->window);
  switch (state) {
    case State::active: return active && !minimised();
    case State::behind_other: return !active && gtk_window_is_active(other);
    // With no window manager the toolkit may still count a minimised or hidden window as holding the focus.
    case State::minimised: return minimised();
    case State::hidden: return !gtk_widget_get_mapped(GTK_WIDGET(shell->window));
  }
  return false;
}

// The main window's X window, mapped or unmapped as a window manager does when it restores or minimises it.
void set_x_mapped(bool mapped) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(shell->window));
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  const Window window = gdk_x11_surface_get_xid(surface);
  if (mapped) XMapWindow(display, window);
  else XUnmapWindow(display, window);
  XFlush(display);
}

// Samples once the main window is in the phase's state, after the page had a moment to hear it.
gboolean sample_when_ready(gpointer) {
  static int tries = 0;
  if (!in_state(kPhases[phase].state)) {
    if (++tries > 200) fail(kPhases[phase].name, nullptr);
    return G_SOURCE_CONTINUE;
  }
  tries = 0;
  g_timeout_add(300, +[](gpointer) -> gboolean {
    sample();
    return G_SOURCE_REMOVE;
  }, nullptr);
  return G_SOURCE_REMOVE;
}

void run_phase() {
  switch (kPhases[phase].state) {
    case State::active:
      if (minimised()) set_x_mapped(true);
      gtk_widget_set_visible(GTK_WIDGET(shell->window), TRUE);
      gtk_window_present(shell->window);
      break;
    case State::behind_other: gtk_window_present(other); break;
    case State::minimised: set_x_mapped(false); break;
    case State::hidden: gtk_widget_set_visible(GTK_WIDGET(shell->window), FALSE); break;
  }
  g_timeout_add(50, sample_when_ready, nullptr);
}

gboolean time_out(gpointer) {
  std::printf("QUORVELLA_ART_FAILED time-out\n");
  std::fflush(stdout);
  _exit(1);
}
}  // namespace

int main(int, char** argv) {
  qv::platform::RunHooks hooks = qv::probe::offline_hooks();
  hooks.prepare = [](qv::App&) { g_timeout_add_seconds(200, time_out, nullptr); };
  hooks.page_loaded = [](qv::platform::ShellContext& loaded) {
    shell = &loaded;
    other = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(other, "other");
    gtk_window_set_default_size(other, 200, 120);
    run_phase();
  };
  qv::platform::app_entry(1, argv, hooks);
}
