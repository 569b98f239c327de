#pragma once

typedef struct _GtkWidget GtkWidget;

namespace qv {
class App;
}

namespace qv::platform {
// Takes file drops on `window` ahead of the web view's own handling and reports them to the page.
void attach_drop_target(GtkWidget* window, App& app);
}  // namespace qv::platform
