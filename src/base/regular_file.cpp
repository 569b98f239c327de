#include "base/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/handle.hpp"
#include "base/os_error.hpp"

namespace qv {
namespace {
Outcome<void> refuse_unless_regular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Outcome<void>::fail(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return Outcome<void>::fail("not a regular file");
  return Outcome<void>::ok();
}
}  // namespace

Outcome<UniqueFd> open_regular_file_at(int dir_fd, const std::string& name) {
  using Opened = Outcome<UniqueFd>;
  // Checked before opening, since opening a device can itself have effects, and again on the open file.
  struct stat st {};
  if (fstatat(dir_fd, name.c_str(), &st, 0) != 0) return Opened::fail(last_os_error());
  if (auto regular = refuse_unless_regular(st); !regular) return Opened::fail(regular.error());
  UniqueFd fd(openat(dir_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return Opened::fail(last_os_error());
  if (fstat(fd.get(), &st) != 0) return Opened::fail(last_os_error());
  if (auto regular = refuse_unless_regular(st); !regular) return Opened::fail(regular.error());
  return Opened::ok(std::move(fd));
}

Outcome<UniqueFd> open_regular_file(const std::filesystem::path& path) {
  return open_regular_file_at(AT_FDCWD, path.string());
}

Outcome<std::string> read_regular_file_at(int dir_fd, const std::string& name) {
  using Read = Outcome<std::string>;
  auto fd = open_regular_file_at(dir_fd, name);
  if (!fd) return Read::fail(fd.error());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd->get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Read::fail(last_os_error());
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return Read::ok(std::move(bytes));
}

Outcome<std::string> read_regular_file(const std::filesystem::path& path) {
  return read_regular_file_at(AT_FDCWD, path.string());
}
}  // namespace qv
