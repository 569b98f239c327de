/*
 * Turns the page's request for an empty new window into a separate print window. create_print_view
 * accepts only blank URIs, makes a related view and wires its signals. stay_blank keeps the view
 * from navigating, show_in_window puts it in its own GtkWindow when ready, print_page runs the
 * dialog or prints to a PDF, and close_window destroys it on window.close(). Once a print
 * operation finishes, fails or is cancelled, close_when_idle destroys the window from an idle
 * callback.
 */
#include "window/webkit.print_window.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstring>

#include "base/glib_handle.hpp"
#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
// The page writes its document into the blank window; nothing loads into it, and it opens no windows.
gboolean stay_blank(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Response decisions go to the default handling by returning FALSE.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // New-window actions are ignored even for blank URIs, so only blank navigations load in this
  // view.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_blank_window_request(uri))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

void show_in_window(WebKitWebView* view, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  GtkWindow* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window, "Print");
  gtk_window_set_default_size(window, 860, 700);
  // Kept above the main window when there is one, and destroyed along with it.
  if (shell.window) gtk_window_set_transient_for(window, shell.window);
  gtk_window_set_destroy_with_parent(window, TRUE);
  gtk_window_set_child(window, GTK_WIDGET(view));
  // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK; an
  // empty or null title leaves "Print".
  auto retitle = +[](WebKitWebView* titled, GParamSpec*, gpointer window_ptr) {
    const char* title = webkit_web_view_get_title(titled);
    if (title && *title) gtk_window_set_title(static_cast<GtkWindow*>(window_ptr), title);
  };
  g_signal_connect(view, "notify::title", G_CALLBACK(retitle), window);
  gtk_window_present(window);
}

// The page's window.close().
void close_window(WebKitWebView* view, gpointer) {
  // window.close() destroys the whole toplevel holding the view; a view not yet in a window has no
  // root, and nothing happens.
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  if (root) gtk_window_destroy(GTK_WINDOW(root));
}

// The print window has done its one job once printing ends, fails or is cancelled: it closes, after the
// operation's signal has returned.
void close_when_idle(WebKitWebView* view) {
  // The extra reference keeps the view alive until the idle callback runs, even if its window is
  // destroyed in between.
  g_idle_add_once(
      [](gpointer view_ptr) {
        GObjectPtr<WebKitWebView> held(static_cast<WebKitWebView*>(view_ptr));
        close_window(held.get(), nullptr);
      },
      g_object_ref(view));
}

gboolean print_page(WebKitWebView* view, WebKitPrintOperation* operation, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  // G_CONNECT_SWAPPED passes the view as the first argument, so close_when_idle gets the view, and
  // connect_object ties the handler to the view's lifetime.
  g_signal_connect_object(operation, "finished", G_CALLBACK(close_when_idle), view, G_CONNECT_SWAPPED);
  g_signal_connect_object(operation, "failed", G_CALLBACK(close_when_idle), view, G_CONNECT_SWAPPED);
  if (shell.print_to_file.empty()) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    // The dialog is parented to the print window when the view has one, else to the main window;
    // only a cancel closes here, since a print goes on to emit finished or failed.
    if (webkit_print_operation_run_dialog(operation, root ? GTK_WINDOW(root) : shell.window) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
      close_when_idle(view);
    // TRUE stops WebKit's default print handling.
    return TRUE;
  }
  // A harness prints straight to a PDF file, without the dialog.
  GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  GCharPtr uri(g_filename_to_uri(shell.print_to_file.c_str(), nullptr, nullptr));
  // Selects GTK's print-to-file printer and asks it for PDF written to the converted file URI.
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_print(operation);
  return TRUE;
}
}  // namespace

bool is_blank_window_request(const char* uri) { return !uri || !*uri || std::strcmp(uri, "about:blank") == 0; }

GtkWidget* create_print_view(WebKitWebView* opener, WebKitNavigationAction* action, ShellContext& shell) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Any other URI returns null, which refuses the new window.
  if (!is_blank_window_request(uri)) return nullptr;
  // "related-view" makes the new view share the opener's web process, which lets the opener reach
  // the document it writes into.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(stay_blank), nullptr);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(show_in_window), &shell);
  g_signal_connect(view, "print", G_CALLBACK(print_page), &shell);
  g_signal_connect(view, "close", G_CALLBACK(close_window), nullptr);
  return GTK_WIDGET(view);
}
}  // namespace qv::platform
