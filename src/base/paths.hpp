#pragma once
#include <string_view>

namespace qv {
// True when `path` is `root` or lies below it, compared by whole components ("/a/Cours" does not
// contain "/a/Course"). Both must be absolute, normalised paths.
bool path_within(std::string_view root, std::string_view path);
}  // namespace qv
