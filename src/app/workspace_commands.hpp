#pragma once

namespace qv {
class CommandTable;

// set_workspace: the choice of workspace, which restarts the watcher and ends every terminal.
void register_workspace_commands(CommandTable& table);
}  // namespace qv
