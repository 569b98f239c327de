#include "base/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.hpp"

namespace qv {
namespace {
std::optional<std::string> refuse_unless_regular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return os_error_text(EISDIR);
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  return std::nullopt;
}
}  // namespace

std::optional<std::string> read_regular_file_at(int dir_fd, const std::string& name, std::string& bytes) {
  // Checked before opening, since opening a device can itself have effects, and again on the open file.
  struct stat st {};
  if (fstatat(dir_fd, name.c_str(), &st, 0) != 0) return last_os_error();
  if (auto refused = refuse_unless_regular(st)) return refused;
  int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return last_os_error();
  std::optional<std::string> failure;
  if (fstat(fd, &st) != 0) {
    failure = last_os_error();
  } else if (auto refused = refuse_unless_regular(st)) {
    failure = refused;
  } else {
    bytes.clear();
    char buffer[65536];
    for (;;) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        failure = last_os_error();
        break;
      }
      if (got == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return failure;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::string& bytes) {
  return read_regular_file_at(AT_FDCWD, path.string(), bytes);
}
}  // namespace qv
