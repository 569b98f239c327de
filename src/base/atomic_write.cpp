#include "base/atomic_write.hpp"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "base/folders.hpp"
#include "base/handle.hpp"
#include "base/os_error.hpp"

namespace qv {
namespace {
// The one name a finished file may stand under before it is moved over the old one. It is this writer's
// own, so one that a killed save left behind is removed by the next save of that file.
constexpr std::size_t kNameRoom = 255 - sizeof(".quorvella-tmp");

mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Asks the kernel to start writing `length` bytes at `offset` of `fd` to disk, so the fsync that follows
// the copy waits for less; the fsync is still what makes the file durable.
void start_writeback(int fd, off_t offset, std::size_t length) {
  sync_file_range(fd, offset, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

// Copies the rest of `source_fd` into `fd` inside the kernel where it can (copy_file_range on the same file
// system, else sendfile, as from a memory file), else through a buffer; false with errno set on failure.
bool copy_all(int source_fd, int fd) {
  constexpr std::size_t kPiece = 4u << 20;
  enum class Way { copy_range, send, buffer } way = Way::copy_range;
  off_t written = 0, unflushed = 0;
  for (;;) {
    ssize_t copied = -1;
    if (way == Way::copy_range) {
      copied = copy_file_range(source_fd, nullptr, fd, nullptr, kPiece, 0);
      if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        way = Way::send;
        continue;
      }
    } else if (way == Way::send) {
      copied = sendfile(fd, source_fd, nullptr, kPiece);
      if (copied < 0 && (errno == EINVAL || errno == ENOSYS)) {
        way = Way::buffer;
        continue;
      }
    } else {
      char buffer[1 << 16];
      copied = ::read(source_fd, buffer, sizeof buffer);
      if (copied > 0 && !write_all(fd, std::string_view(buffer, static_cast<std::size_t>(copied)))) return false;
    }
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) return false;
    if (copied == 0) return true;
    written += copied;
    if (written - unflushed >= static_cast<off_t>(kPiece)) {
      start_writeback(fd, unflushed, static_cast<std::size_t>(written - unflushed));
      unflushed = written;
    }
  }
}

// A new file in the folder: nameless (O_TMPFILE) where the file system allows it, so a save that is killed
// leaves nothing behind; otherwise under the temporary name, a stale one there removed first.
UniqueFd open_unnamed(int dir_fd, const std::string& temp, bool& named) {
  named = false;
  UniqueFd fd(openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (fd || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  named = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd.reset(openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd || errno != EEXIST) break;
    unlinkat(dir_fd, temp.c_str(), 0);
  }
  return fd;
}

// Gives the finished nameless file `fd` the name `name` in the folder; fails with EEXIST when one stands.
int link_unnamed(int fd, int dir_fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), dir_fd, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Moves the finished temporary file to `name`; without `replace`, only when nothing stands there.
int install_named(int dir_fd, const std::string& temp, const std::string& name, bool replace) {
  if (replace) return renameat(dir_fd, temp.c_str(), dir_fd, name.c_str());
  int result = renameat2(dir_fd, temp.c_str(), dir_fd, name.c_str(), RENAME_NOREPLACE);
  if (result != 0 && errno == EINVAL) {
    // File systems without no-replace renames still refuse to link over an existing name.
    result = linkat(dir_fd, temp.c_str(), dir_fd, name.c_str(), 0);
    if (result == 0) unlinkat(dir_fd, temp.c_str(), 0);
  }
  return result;
}

// Fills a new file and puts it at `name` whole. `mode` is the new file's permission bits, or nothing to
// keep an existing file's (0666 less the umask for a new one). Only the file is flushed before it takes
// the name; the folder is not, since after a power cut either the old or the new file stands.
Outcome<void> write_through_temporary(int dir_fd, const std::string& name, const std::function<bool(int)>& fill,
                                      bool replace, std::optional<mode_t> wanted_mode = std::nullopt) {
  struct stat existing {};
  const bool exists = fstatat(dir_fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = wanted_mode ? *wanted_mode : exists ? (existing.st_mode & 07777) : (0666 & ~current_umask());
  const std::string temp = "." + name.substr(0, kNameRoom) + ".quorvella-tmp";

  bool named = false;
  UniqueFd fd = open_unnamed(dir_fd, temp, named);
  if (!fd) return Outcome<void>::fail(last_os_error());
  bool temp_taken = named;
  auto fail = [&](int error) {
    fd.reset();
    if (temp_taken) unlinkat(dir_fd, temp.c_str(), 0);
    return Outcome<void>::fail(os_error_text(error));
  };
  if (!fill(fd.get())) return fail(errno);
  if (fchmod(fd.get(), mode) != 0) return fail(errno);
  if (fsync(fd.get()) != 0) return fail(errno);

  if (named) {
    // Closed by hand: a failed close can mean the bytes never reached the disk.
    if (::close(fd.release()) != 0) return fail(errno);
    if (install_named(dir_fd, temp, name, replace) != 0) return fail(errno);
    return Outcome<void>::ok();
  }
  if (!replace) {
    if (link_unnamed(fd.get(), dir_fd, name) != 0) return fail(errno);
    return Outcome<void>::ok();
  }
  // A link cannot replace a name, so the whole file takes the temporary name for the rename over the old one.
  int linked = link_unnamed(fd.get(), dir_fd, temp);
  if (linked != 0 && errno == EEXIST) {
    unlinkat(dir_fd, temp.c_str(), 0);
    linked = link_unnamed(fd.get(), dir_fd, temp);
  }
  if (linked != 0) return fail(errno);
  temp_taken = true;
  if (renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) != 0) return fail(errno);
  return Outcome<void>::ok();
}
}  // namespace

Outcome<void> write_atomically_at(int dir_fd, const std::string& name, std::string_view bytes) {
  return write_through_temporary(dir_fd, name, [bytes](int fd) { return write_all(fd, bytes); }, true);
}

Outcome<void> create_atomically_at(int dir_fd, const std::string& name, std::string_view bytes) {
  return write_through_temporary(dir_fd, name, [bytes](int fd) { return write_all(fd, bytes); }, false);
}

Outcome<void> copy_atomically_at(int source_fd, int dir_fd, const std::string& name) {
  struct stat source {};
  if (fstat(source_fd, &source) != 0) return Outcome<void>::fail(last_os_error());
  return write_through_temporary(dir_fd, name, [source_fd](int fd) { return copy_all(source_fd, fd); }, false,
                                 source.st_mode & 07777);
}

namespace {
Outcome<void> replace_in_folder_of(const std::filesystem::path& path, const std::function<bool(int)>& fill) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  auto opened = open_folder(folder);
  if (!opened) return Outcome<void>::fail(opened.error());
  return write_through_temporary(opened->get(), path.filename().string(), fill, true);
}
}  // namespace

Outcome<void> write_atomically(const std::filesystem::path& path, std::string_view bytes) {
  return replace_in_folder_of(path, [bytes](int fd) { return write_all(fd, bytes); });
}

Outcome<void> copy_over_atomically(int source_fd, const std::filesystem::path& path) {
  return replace_in_folder_of(path, [source_fd](int fd) { return copy_all(source_fd, fd); });
}
}  // namespace qv
