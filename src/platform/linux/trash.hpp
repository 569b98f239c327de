#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
// Moves `path` to the freedesktop Trash; fails with the error text when it cannot. Nothing is ever deleted
// in its place.
Outcome<void> move_to_trash(const std::string& path);
}  // namespace qv
