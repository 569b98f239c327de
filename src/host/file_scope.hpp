#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {
class App;

// Folders admitted to the local-file protocol at run time, each with everything below it.
class FileScope {
 public:
  // Admits the canonical form of `folder`; false when it cannot be resolved.
  bool admit(const std::string& folder);
  // The canonical path of `path` when it exists inside an admitted folder.
  std::optional<std::string> resolve(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> roots_;
};

// The folders the local-file protocol serves, held as managed state (registered by `prepare_app`).
void manage_asset_scope(App& app);
FileScope& asset_scope(App& app);
}  // namespace qv
