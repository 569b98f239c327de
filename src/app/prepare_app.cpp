#include "app/prepare_app.hpp"

#include <csignal>

#include "ai/ai_commands.hpp"
#include "app/workspace_commands.hpp"
#include "config/config_commands.hpp"
#include "core/app.hpp"
#include "data/data_commands.hpp"
#include "files/file_commands.hpp"
#include "files/workspace_watcher.hpp"
#include "host/file_scope.hpp"
#include "pty/pty_commands.hpp"
#include "pty/pty_state.hpp"

namespace qv {
void prepare_app(App& app) {
  // A write to a closed pipe or socket fails with EPIPE instead of ending the program; children start with
  // the default disposition again.
  std::signal(SIGPIPE, SIG_IGN);
  register_config_commands(app.commands);
  register_workspace_commands(app.commands);
  register_file_commands(app.commands);
  register_data_commands(app.commands);
  register_pty_commands(app.commands);
  register_ai_commands(app.commands);
  manage_pty_state(app);
  manage_watcher_state(app);
  manage_asset_scope(app);
}
}  // namespace qv
