#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace qv {
class App;

// True for the four data names: "calendar", "todos", "quicklinks", "study".
bool is_data_name(const std::string& name);

// The workspace's data folder ".quorvella", created (with parents) on every call, a failure passed over;
// nothing when there is no workspace.
std::optional<std::filesystem::path> data_dir(App& app);
}  // namespace qv
