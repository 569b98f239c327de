/*
 * Keeps the folders admitted for local-file access and opens paths beneath them. admit adds a
 * folder once, and only if it opens. open copies the list under the lock, then tries each root in
 * admission order and returns the first success or the last failure.
 */
#include "host/file_scope.hpp"

#include <algorithm>
#include <memory>

#include "base/workspace_dir.hpp"
#include "core/app.hpp"

namespace qv {
bool FileScope::admit(const std::string& folder) {
  if (!WorkspaceDir::open(folder)) return false;
  std::lock_guard lock(mutex_);
  if (std::find(roots_.begin(), roots_.end(), folder) == roots_.end()) roots_.push_back(folder);
  return true;
}

Outcome<UniqueFd> FileScope::open(const std::string& path, int flags) const {
  std::vector<std::string> roots;
  {
    std::lock_guard lock(mutex_);
    roots = roots_;
  }
  Outcome<UniqueFd> opened = Outcome<UniqueFd>::fail("no folder is admitted");
  for (const auto& root : roots) {
    auto folder = WorkspaceDir::open(root);
    if (!folder) continue;
    opened = open_beneath(*folder, path, flags);
    if (opened) return opened;
  }
  return opened;
}

void manage_asset_scope(App& app) { app.state.manage(std::make_shared<FileScope>()); }

FileScope& asset_scope(App& app) { return app.state.get<FileScope>(); }
}  // namespace qv
