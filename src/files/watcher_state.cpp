/*
 * Defines both watcher entry points with empty bodies, so calling either has no effect.
 */
#include "files/workspace_watcher.hpp"
#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void manage_watcher_state(App&) {}
void start_watcher(App&, const std::string&) {}
}  // namespace qv
