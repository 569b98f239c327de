#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace qv {
struct WindowSpec;
}

namespace qv::platform {
// Window "main" as the manifest declares it, holding `content`; the system chooses its position.
GtkWindow* create_main_window(const WindowSpec& window_spec, GtkWidget* content);
// Keeps the light theme whatever the system's setting.
void force_light_theme();
// Brings the window to the front with the focus when it is visible, not minimised and not already active.
void focus_window(GtkWindow* window);
}  // namespace qv::platform
