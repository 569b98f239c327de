/*
 * Reaches the ShellCommandTable held in the app's managed state.
 */
#include "host/shell_command_table.hpp"

#include "core/app.hpp"

namespace qv {
ShellCommandTable& shell_commands(App& app) { return app.state.get<ShellCommandTable>(); }
}  // namespace qv
