#include "app/setup.hpp"

#include "app/workspace_watch.hpp"
#include "config/config_state.hpp"

namespace qv {
// Runs once on the main thread after the window exists; never fails and never writes the settings file.
void setup(App& app) {
  manage_config_state(app);
  watch_stored_workspace(app);
}
}  // namespace qv
