#pragma once
#include <filesystem>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
// Creates `folder` with every missing parent; an existing folder is fine. Fails with the OS error text.
Outcome<void> create_folder_with_parents(const std::filesystem::path& folder);

// The folder opened for the *at() calls, or the OS error text.
Outcome<UniqueFd> open_folder(const std::filesystem::path& folder);

// True when `path` names a folder, links followed.
bool is_existing_folder(const std::filesystem::path& path);
}  // namespace qv
