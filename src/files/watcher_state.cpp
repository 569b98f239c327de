#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void manage_watcher_state(App&) {}
}  // namespace qv
