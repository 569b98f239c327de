#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void register_file_commands(CommandTable&) {}
}  // namespace qv
