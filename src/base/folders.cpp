/*
 * Wraps three file-system steps so that failures come back as the OS error text: creating a folder
 * with its parents, opening a folder for descriptor-relative calls, and testing for a folder.
 */
#include "base/folders.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/os_error.hpp"

namespace qv {
Outcome<void> create_folder_with_parents(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Outcome<void>::fail(os_error_text(error.value()));
  return Outcome<void>::ok();
}

Outcome<UniqueFd> open_folder(const std::filesystem::path& folder) {
  // O_DIRECTORY makes opening a file that is not a folder fail instead of succeeding.
  UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return Outcome<UniqueFd>::fail(last_os_error());
  return Outcome<UniqueFd>::ok(std::move(fd));
}

bool is_existing_folder(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace qv
