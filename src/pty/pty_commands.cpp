#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void register_pty_commands(CommandTable&) {}

void manage_pty_state(App&) {}
}  // namespace qv
