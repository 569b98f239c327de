/*
 * Turns the workspace folder from the settings into a path string, and then into a WorkspaceDir
 * held open. Each step passes the first failure through as the result's error.
 */
#include "files/workspace_root.hpp"

#include "config/config_state.hpp"

namespace qv {
Outcome<std::string> require_workspace(App& app) {
  auto folder = current_workspace(app);
  if (!folder) return Outcome<std::string>::fail("no workspace folder set");
  return Outcome<std::string>::ok(folder->string());
}

Outcome<WorkspaceDir> open_workspace(App& app) {
  auto root = require_workspace(app);
  if (!root) return Outcome<WorkspaceDir>::fail(root.error());
  return WorkspaceDir::open(*root);
}
}  // namespace qv
