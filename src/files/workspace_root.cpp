#include "files/workspace_root.hpp"

#include "base/paths.hpp"
#include "config/config_state.hpp"
#include "files/workspace_paths.hpp"

namespace qv {
Outcome<std::string> require_workspace(App& app) {
  auto folder = current_workspace(app);
  if (!folder) return Outcome<std::string>::fail("no workspace folder set");
  return Outcome<std::string>::ok(folder->string());
}

Outcome<std::string> entry_below_workspace(App& app, const std::string& rel_path) {
  auto root = require_workspace(app);
  if (!root) return root;
  auto path = resolve_in_workspace(*root, rel_path, true);
  if (!path) return path;
  auto canonical_root = canonical_path(*root);
  if (!canonical_root) return canonical_root;
  if (*path == *canonical_root) return Outcome<std::string>::fail("invalid path");
  return path;
}
}  // namespace qv
