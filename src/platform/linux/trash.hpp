#pragma once
#include <optional>
#include <string>

namespace qv {
// Moves `path` to the freedesktop Trash; the error text when it cannot. Nothing is ever deleted in its
// place.
std::optional<std::string> move_to_trash(const std::string& path);
}  // namespace qv
