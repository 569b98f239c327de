/*
 * Holds a window's close until the page has written its editors' pending saves. The close-request
 * handler always refuses the close itself and starts the flush script once. It quits the given
 * main loop when the script answers or the timeout fires, whichever comes first.
 */
#include "window/gtk.close_flush.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
constexpr guint kFlushWaitMs = 2000;

// The page's editors register the flush on the bridge global when the first of them opens.
const char* const kFlushScript =
    "const flush = window.__QUORVELLA__ && window.__QUORVELLA__.flushEditors;"
    "if (typeof flush === 'function') await flush();"
    "return null;";

struct Closing {
  ShellContext* shell;
  GMainLoop* loop;
  // Set at the first close request, so later requests while waiting neither refuse differently nor
  // start a second flush.
  bool asked = false;
};

void end(Closing* closing) {
  // Whichever of the answer and the timeout comes second finds the loop already stopped and does
  // nothing.
  if (g_main_loop_is_running(closing->loop)) g_main_loop_quit(closing->loop);
}

gboolean close_requested(GtkWindow*, gpointer closing_ptr) {
  auto* closing = static_cast<Closing*>(closing_ptr);
  if (closing->asked) return TRUE;
  closing->asked = true;
  auto answered = +[](GObject*, GAsyncResult*, gpointer data) { end(static_cast<Closing*>(data)); };
  webkit_web_view_call_async_javascript_function(closing->shell->view, kFlushScript, -1, nullptr, nullptr, nullptr,
                                                 nullptr, answered, closing);
  auto timed_out = +[](gpointer data) -> gboolean {
    end(static_cast<Closing*>(data));
    return G_SOURCE_REMOVE;
  };
  // The timeout ends the loop even if the page never answers.
  g_timeout_add(kFlushWaitMs, timed_out, closing);
  return TRUE;
}
}  // namespace

void end_loop_on_close(ShellContext& shell, GMainLoop* loop) {
  // Closing is never deleted, because both the answer and the timeout use it and either may come
  // last.
  auto* closing = new Closing{&shell, loop};
  g_signal_connect(shell.window, "close-request", G_CALLBACK(close_requested), closing);
}
}  // namespace qv::platform
