#include "lib/startup.hpp"

#include <csignal>

#include "lib/app.hpp"
#include "lib/command_groups.hpp"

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
}
}  // namespace qv
