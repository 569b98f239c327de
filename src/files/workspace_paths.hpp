#pragma once
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace qv {
// The gate between a workspace-relative path from the page and the disk. "/" and "\" both separate
// components; a ".." component is refused. With `must_exist` the answer is the canonical path of an
// existing entry inside the workspace; without it, the canonical path of an existing parent folder inside
// the workspace joined with the final name as given. A link at the final name must itself lead inside.
Outcome<std::string> resolve_in_workspace(std::string_view root_dir, std::string_view rel_input, bool must_exist);

// A new file or folder name, trimmed of white space; "invalid name" when empty, "." or "..", or holding
// one of / \ : < > " | ? *.
Outcome<std::string> validate_entry_name(std::string_view name);

// Where a new entry named `name` (already validated) goes below `rel_parent`; "already exists" when taken.
Outcome<std::string> new_entry_path(std::string_view root_dir, std::string_view rel_parent, const std::string& name);
}  // namespace qv
