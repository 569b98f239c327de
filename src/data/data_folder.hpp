#pragma once
#include <optional>
#include <string>

#include "base/workspace_dir.hpp"

namespace qv {
class App;

// True for the four data names: "calendar", "todos", "quicklinks", "study".
bool is_data_name(const std::string& name);

// The workspace held open, its data folder ".quorvella" created in it on every call (a failure passed
// over: the file operation that follows reports it); nothing when there is no workspace. A failure to open
// the workspace folder is its OS error text.
std::optional<Outcome<WorkspaceDir>> data_workspace(App& app);

// The workspace-relative path of a data name's file.
std::string data_file_path(const std::string& name);
}  // namespace qv
