/*
 * Watches the stored workspace, if there is one: its path is admitted to the asset scope before
 * the watcher starts on it.
 */
#include "app/workspace_watch.hpp"

#include "config/config_state.hpp"
#include "core/app.hpp"
#include "files/workspace_watcher.hpp"
#include "host/file_scope.hpp"

namespace qv {
void watch_stored_workspace(App& app) {
  auto workspace = current_workspace(app);
  if (!workspace) return;
  asset_scope(app).admit(workspace->string());
  start_watcher(app, workspace->string());
}
}  // namespace qv
