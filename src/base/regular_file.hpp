#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace qv {
// Reads the whole file at `path` (links followed) into `bytes`. Only a regular file is read, so a FIFO or
// device at the name never blocks the caller; a folder answers "Is a directory (os error 21)".
// Answers the OS error text (or "not a regular file") on failure.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::string& bytes);

// The same relative to the open folder `dir_fd`.
std::optional<std::string> read_regular_file_at(int dir_fd, const std::string& name, std::string& bytes);
}  // namespace qv
