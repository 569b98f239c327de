#pragma once
#include <string>

namespace qv {
class App;

// The second half of the start-up hook: a stored workspace that still exists is admitted to the local-file
// protocol and watched; otherwise nothing happens.
void watch_stored_workspace(App& app);
}  // namespace qv
