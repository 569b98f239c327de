#pragma once

typedef struct _GMainLoop GMainLoop;

namespace qv::platform {
struct ShellContext;

// Closing the window first asks the page to write its editors' waiting saves; the loop ends when the page
// answers, or after two seconds.
void end_loop_on_close(ShellContext& shell, GMainLoop* loop);
}  // namespace qv::platform
