#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
class App;

// Folders admitted to the local-file protocol at run time, each with everything below it. A file is
// opened beneath the folder's own handle, as the file commands open theirs, so a folder or link swapped
// in meanwhile never leads outside.
class FileScope {
 public:
  // Admits `folder`; false when it cannot be opened.
  bool admit(const std::string& folder);
  // The entry at the absolute `path` opened with `flags` beneath the first admitted folder that holds it;
  // fails with the last folder's error text when none does.
  Outcome<UniqueFd> open(const std::string& path, int flags) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> roots_;  // as admitted
};

// The folders the local-file protocol serves, held as managed state (registered by `prepare_app`).
void manage_asset_scope(App& app);
FileScope& asset_scope(App& app);
}  // namespace qv
