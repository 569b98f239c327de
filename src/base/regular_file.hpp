#pragma once
#include <filesystem>
#include <string>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
// The whole file at `path` (links followed). Only a regular file is read, so a FIFO or device at the name
// never blocks the caller; a folder fails with "Is a directory (os error 21)". Fails with the OS error text
// (or "not a regular file").
Outcome<std::string> read_regular_file(const std::filesystem::path& path);

// The same relative to the open folder `dir_fd`.
Outcome<std::string> read_regular_file_at(int dir_fd, const std::string& name);

// The same for the entry behind an open descriptor (O_PATH is enough), opened again for reading.
Outcome<std::string> read_regular_descriptor(int fd);
// That entry opened again for reading under the same checks, for a caller that reads it in pieces.
Outcome<UniqueFd> open_regular_descriptor(int fd);
}  // namespace qv
