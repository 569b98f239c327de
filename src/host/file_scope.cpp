#include "host/file_scope.hpp"

#include <memory>

#include "base/paths.hpp"
#include "core/app.hpp"

namespace qv {
bool FileScope::admit(const std::string& folder) {
  auto root = canonical_path(folder);
  if (!root) return false;
  std::lock_guard lock(mutex_);
  for (const auto& existing : roots_)
    if (existing == *root) return true;
  roots_.push_back(*root);
  return true;
}

std::optional<std::string> FileScope::resolve(const std::string& path) const {
  auto real = canonical_path(path);
  if (!real) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& root : roots_)
    if (path_within(root, *real)) return *real;
  return std::nullopt;
}

void manage_asset_scope(App& app) { app.state.manage(std::make_shared<FileScope>()); }

FileScope& asset_scope(App& app) { return app.state.get<FileScope>(); }
}  // namespace qv
