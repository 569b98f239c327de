#pragma once
#include <string>

namespace qv {
class App;

// Registers the empty WatcherState before the page can send its first command.
void manage_watcher_state(App& app);

// Watches `folder` and everything below it, sending "fs-changed" or "data-changed" to the page on changes
// (at most one event per 250 ms, one per save; one dropped while the page falls behind is sent again), and
// replaces the watcher running before. A folder that cannot be watched leaves the old watcher running; at
// the system's watch limit the old watcher is stopped, what could be watched is, and the limit is reported
// once.
void start_watcher(App& app, const std::string& folder);
}  // namespace qv
