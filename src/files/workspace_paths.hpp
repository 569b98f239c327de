#pragma once
#include <string>
#include <string_view>

#include "base/outcome.hpp"
#include "base/workspace_dir.hpp"

namespace qv {
// A new file or folder name, trimmed of white space; "invalid name" when empty, "." or "..", or holding
// U+0000 or one of / \ : < > " | ? *.
Outcome<std::string> validate_entry_name(std::string_view name);

// Where a new entry named `name` (already validated) goes below `rel_parent`: the parent held open and the
// name. "already exists" when anything, a link included, stands at that name.
Outcome<EntryAt> new_entry_at(const WorkspaceDir& workspace, std::string_view rel_parent, const std::string& name);
}  // namespace qv
