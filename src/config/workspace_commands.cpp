/*
 * Registers no workspace commands; the table is left as it is.
 */
#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
void register_workspace_commands(CommandTable&) {}
}  // namespace qv
