#include "base/folders.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/os_error.hpp"

namespace qv {
std::optional<std::string> create_folder_with_parents(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return os_error_text(error.value());
  return std::nullopt;
}

FolderHandle::FolderHandle(const std::filesystem::path& folder)
    : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) error_ = last_os_error();
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

bool is_existing_folder(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace qv
