#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
// Moves `path` to the freedesktop Trash through GIO; fails with the error text when it cannot. Nothing is
// ever deleted in its place.
Outcome<void> move_to_trash(const std::string& path);

// Moves the entry `name` of the held folder `folder_fd` to the Trash. On the home Trash's own volume the
// entry is moved by the held folder, so no folder swapped on its path can redirect the move, and its info
// file (naming `path`, the entry's path when it was found) is written here. On any other volume GIO moves
// `path` to that volume's Trash.
Outcome<void> move_to_trash_at(int folder_fd, const std::string& name, const std::string& path);
}  // namespace qv
