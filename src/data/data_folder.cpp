#include "data/data_folder.hpp"

#include <array>

#include "base/folders.hpp"
#include "config/config_state.hpp"

namespace qv {
bool is_data_name(const std::string& name) {
  static const std::array<std::string, 4> names{"calendar", "todos", "quicklinks", "study"};
  for (const auto& known : names)
    if (name == known) return true;
  return false;
}

std::optional<std::filesystem::path> data_dir(App& app) {
  auto workspace = current_workspace(app);
  if (!workspace) return std::nullopt;
  std::filesystem::path folder = *workspace / ".quorvella";
  // The file operation that follows reports a folder that could not be made.
  create_folder_with_parents(folder);
  return folder;
}
}  // namespace qv
