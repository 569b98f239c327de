#include "data/data_folder.hpp"

#include <sys/stat.h>

#include <array>

#include "config/config_state.hpp"

namespace qv {
bool is_data_name(const std::string& name) {
  static const std::array<std::string, 4> names{"calendar", "todos", "quicklinks", "study"};
  for (const auto& known : names)
    if (name == known) return true;
  return false;
}

std::optional<Outcome<WorkspaceDir>> data_workspace(App& app) {
  auto folder = current_workspace(app);
  if (!folder) return std::nullopt;
  auto workspace = WorkspaceDir::open(folder->string());
  // A link or a file at the name stays as it is; the gate then judges where it leads.
  if (workspace) mkdirat(workspace->fd(), ".quorvella", 0777);
  return workspace;
}

std::string data_file_path(const std::string& name) { return ".quorvella/" + name + ".json"; }
}  // namespace qv
