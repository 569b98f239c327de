#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// What the page's open dialog asks for.
struct PickOptions {
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
};

// Reads {directory, multiple, title, filters: [{name, extensions}], defaultPath}; absent or null keys keep
// their defaults. Fails with a text when a key has the wrong kind.
Outcome<PickOptions> read_pick_options(const json& options);

// The dialog's answer: the one path, the list when `multiple` was asked for, or null when cancelled. A
// path that is not UTF-8 could not come back as the same file: the pick then fails, naming it.
Outcome<json> pick_answer(const PickOptions& options, const std::vector<std::string>& paths);
}  // namespace qv
