#include "config/config_state.hpp"

#include "lib/app.hpp"
#include "lib/folders.hpp"

namespace qv {
std::optional<std::filesystem::path> current_workspace(App& app) {
  std::optional<std::string> stored;
  {
    ConfigState& state = app.state.get<ConfigState>();
    std::lock_guard lock(state.mutex);
    stored = state.record.workspace_dir;
  }
  if (!stored || !is_existing_folder(*stored)) return std::nullopt;
  return std::filesystem::path(*stored);
}
}  // namespace qv
