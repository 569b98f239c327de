/*
 * Registers every area's page commands into the one command table, then installs the shell command
 * table, terminal state, watcher state and asset scope as managed state.
 */
#include "app/prepare_app.hpp"

#include "ai/ai_commands.hpp"
#include "app/workspace_commands.hpp"
#include "config/config_commands.hpp"
#include "core/app.hpp"
#include "data/data_commands.hpp"
#include "files/file_commands.hpp"
#include "files/workspace_watcher.hpp"
#include "host/file_scope.hpp"
#include "host/shell_command_table.hpp"
#include "pty/pty_commands.hpp"
#include "pty/pty_state.hpp"
#include "study/study_commands.hpp"

namespace qv {
void prepare_app(App& app) {
  register_config_commands(app.commands);
  register_workspace_commands(app.commands);
  register_file_commands(app.commands);
  register_data_commands(app.commands);
  register_pty_commands(app.commands);
  register_ai_commands(app.commands);
  register_study_commands(app.commands);
  manage_shell_commands(app);
  manage_pty_state(app);
  manage_watcher_state(app);
  manage_asset_scope(app);
}
}  // namespace qv
