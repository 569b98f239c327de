#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
// The tree below `root` as the compact JSON array of `FileEntry` records that `list_files` answers:
// {name, rel_path, is_dir, ext, size, modified, children} in that order, entries sorted by name in byte
// order, hidden names and the usual dependency, build and data folders left out, links never descended.
// A folder below the root that cannot be listed has no children; an unlistable root is an error.
Outcome<std::string> list_tree_json(const std::string& root);
}  // namespace qv
