/*
 * Creates the shared settings state once and reads the stored workspace folder under its lock.
 */
#include "config/config_state.hpp"

#include <memory>

#include "base/folders.hpp"
#include "config/config_file.hpp"
#include "core/app.hpp"

namespace qv {
void manage_config_state(App& app) {
  if (!app.state.try_get<ConfigState>()) app.state.manage(std::make_shared<ConfigState>(load_config()));
}

std::optional<std::filesystem::path> current_workspace(App& app) {
  std::optional<std::string> stored;
  {
    ConfigState& state = app.state.get<ConfigState>();
    std::lock_guard lock(state.mutex);
    // Only the copy is made under the lock; the folder check on disk runs after the lock is
    // released.
    stored = state.record.workspace_dir;
  }
  if (!stored || !is_existing_folder(*stored)) return std::nullopt;
  return std::filesystem::path(*stored);
}
}  // namespace qv
