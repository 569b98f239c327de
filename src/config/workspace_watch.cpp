/*
 * Starts watching the stored workspace, when it is set and exists, after admitting its path to the
 * asset scope.
 */
#include "config/workspace_watch.hpp"

#include "config/config_state.hpp"
#include "files/workspace_watcher.hpp"
#include "lib/app.hpp"

namespace qv {
void watch_stored_workspace(App& app) {
  auto workspace = current_workspace(app);
  if (!workspace) return;
  app.asset_scope.admit(workspace->string());
  start_watcher(app, workspace->string());
}
}  // namespace qv
