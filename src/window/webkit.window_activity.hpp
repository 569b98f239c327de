#pragma once

namespace qv::platform {
struct ShellContext;

// Tells the page whether its window is the active one (shown, not minimised, holding the focus) at each load
// and on every change: `__QUORVELLA__.windowActive` and the "quorvella-window-active" event. The page's own
// focus does not follow the window: focus inside a frame blurs it, and a window that never had it says nothing.
void report_window_activity(ShellContext& shell);
}  // namespace qv::platform
