#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace qv {
// Creates `folder` with every missing parent; an existing folder is fine. Answers the OS error text.
std::optional<std::string> create_folder_with_parents(const std::filesystem::path& folder);

// An open folder for the *at() calls, closed at scope end; `fd` is negative when it could not be opened
// (`error` then holds the OS error text).
class FolderHandle {
 public:
  explicit FolderHandle(const std::filesystem::path& folder);
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }
  const std::string& error() const { return error_; }

 private:
  int fd_;
  std::string error_;
};

// True when `path` names a folder, links followed.
bool is_existing_folder(const std::filesystem::path& path);
}  // namespace qv
