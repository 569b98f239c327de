#include <memory>

#include "config/config_file.hpp"
#include "config/config_state.hpp"
#include "config/workspace_watch.hpp"
#include "lib/app.hpp"
#include "lib/command_groups.hpp"

namespace qv {
// Runs once on the main thread after the window exists; never fails and never writes the settings file.
void setup(App& app) {
  if (!app.state.try_get<ConfigState>()) app.state.manage(std::make_shared<ConfigState>(load_config()));
  watch_stored_workspace(app);
}
}  // namespace qv
