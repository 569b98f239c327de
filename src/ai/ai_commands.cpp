#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void register_ai_commands(CommandTable&) {}
}  // namespace qv
