#pragma once

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _GtkWidget GtkWidget;

namespace qv::platform {
struct ShellContext;

// True for the one new window the page may open: an empty one, for printing.
bool is_blank_window_request(const char* uri);

// Answers the page's `window.open('')`: a view related to the page's, in a GtkWindow of its own, shown
// when ready; it navigates nowhere, has no bridge, and its `print()` runs the print dialog.
GtkWidget* create_print_view(WebKitWebView* opener, WebKitNavigationAction* action, ShellContext& shell);
}  // namespace qv::platform
