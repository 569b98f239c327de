#pragma once

typedef struct _GtkWidget GtkWidget;

namespace qv {
class App;
}

namespace qv::platform {
// Event of the web view's drag-and-drop reports: {type: "enter"|"over"|"drop"|"leave", paths?, position?}.
inline constexpr const char* kDragDropEvent = "qv://drag-drop";

// Takes file drops on `window` ahead of the web view's own handling and reports them to the page.
void attach_drop_target(GtkWidget* window, App& app);
}  // namespace qv::platform
