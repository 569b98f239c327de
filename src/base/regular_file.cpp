/*
 * Reads whole files only after confirming they are regular. A name is opened with O_PATH, which
 * does not open its contents, and its kind is checked with fstat. It is then reopened for reading
 * through /proc/self/fd and compared by device and inode with the checked entry. Reading loops
 * until end of file, retrying on EINTR.
 */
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

Outcome<UniqueFd> open_regular_descriptor(int fd) {
  using Opened = Outcome<UniqueFd>;
  // Checked before opening for reading, since opening a device can itself have effects.
  struct stat held {};
  if (fstat(fd, &held) != 0) return Opened::fail(last_os_error());
  if (auto regular = refuse_unless_regular(held); !regular) return Opened::fail(regular.error());
  // Opened again for reading through the descriptor itself, so it is the same file whatever its name
  // leads to by now.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // O_NONBLOCK keeps the open from waiting, and O_NOCTTY keeps a terminal from becoming the
  // controlling one.
  UniqueFd reader(open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!reader) return Opened::fail(last_os_error());
  struct stat st {};
  if (fstat(reader.get(), &st) != 0) return Opened::fail(last_os_error());
  // If the reopened entry differs from the one checked, the answer is ENOENT, as if the checked
  // file were gone.
  if (st.st_dev != held.st_dev || st.st_ino != held.st_ino) return Opened::fail(os_error_text(ENOENT));
  return Opened::ok(std::move(reader));
}

Outcome<std::string> read_regular_descriptor(int fd) {
  using Read = Outcome<std::string>;
  auto reader = open_regular_descriptor(fd);
  if (!reader) return Read::fail(reader.error());
  std::string bytes;
  // Reads 64 KiB at a time into a stack buffer and appends each piece.
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(reader->get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Read::fail(last_os_error());
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return Read::ok(std::move(bytes));
}

Outcome<std::string> read_regular_file_at(int dir_fd, const std::string& name) {
  UniqueFd fd(openat(dir_fd, name.c_str(), O_PATH | O_CLOEXEC));
  if (!fd) return Outcome<std::string>::fail(last_os_error());
  return read_regular_descriptor(fd.get());
}

Outcome<std::string> read_regular_file(const std::filesystem::path& path) {
  return read_regular_file_at(AT_FDCWD, path.string());
}
}  // namespace qv
