#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"

namespace qv {
// True when `path` is `root` or lies below it, compared by whole components ("/a/Cours" does not
// contain "/a/Course"). Both must be absolute, normalised paths.
bool path_within(std::string_view root, std::string_view path);

// The canonical form of an existing path (links, "." and ".." resolved), or the OS error text.
Outcome<std::string> canonical_path(const std::string& path);

// The names `path` passes through, split on "/" only; empty and "." components name nothing and are
// dropped, ".." is kept. The views point into `path`.
std::vector<std::string_view> path_components(std::string_view path);
}  // namespace qv
