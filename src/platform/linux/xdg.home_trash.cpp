/*
 * Moves an entry into the home Trash itself when it lies on the same volume, working through held
 * folder descriptors: the entry's folder, the data home, Trash, files and info. A free name is
 * reserved by creating its .trashinfo file exclusively. The entry is then renamed into files
 * without replacing anything, and a clash under either name removes the info file and tries the
 * next name. An entry on another volume, or a data home that cannot be opened, goes to
 * move_to_trash instead.
 */
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/glib_handle.hpp"
#include "base/handle.hpp"
#include "base/os_error.hpp"
#include "platform/linux/trash.hpp"

namespace qv {
namespace {
const char* const kFailed = "move to trash failed: ";

Outcome<UniqueFd> folder_made(int parent_fd, const char* name) {
  // An existing folder is reused; O_NOFOLLOW then refuses a link in its place.
  if (mkdirat(parent_fd, name, 0700) != 0 && errno != EEXIST) return Outcome<UniqueFd>::fail(kFailed + last_os_error());
  UniqueFd fd(openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return Outcome<UniqueFd>::fail(kFailed + last_os_error());
  return Outcome<UniqueFd>::ok(std::move(fd));
}

std::string info_text(const std::string& path) {
  // Keeps '/' and escapes the rest, so "/home/u/a b" becomes "/home/u/a%20b".
  GCharPtr escaped(g_uri_escape_string(path.c_str(), "/", FALSE));
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  // Local time without a zone, in the form YYYY-MM-DDThh:mm:ss.
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string("[Trash Info]\nPath=") + escaped.get() + "\nDeletionDate=" + date + "\n";
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin.
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}
}  // namespace

Outcome<void> move_to_trash_at(int folder_fd, const std::string& name, const std::string& path) {
  struct stat entry {};
  if (fstatat(folder_fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return Outcome<void>::fail(last_os_error());
  const std::string data_home = g_get_user_data_dir();
  UniqueFd data_fd(open(data_home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!data_fd && errno == ENOENT && g_mkdir_with_parents(data_home.c_str(), 0700) == 0)
    data_fd.reset(open(data_home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!data_fd) return move_to_trash(path);
  auto trash = folder_made(data_fd.get(), "Trash");
  if (!trash) return Outcome<void>::fail(trash.error());
  struct stat trash_st {};
  // The entry's device, taken without following a link, decides the path: an entry on another
  // volume goes to GIO.
  if (fstat(trash->get(), &trash_st) != 0 || trash_st.st_dev != entry.st_dev) return move_to_trash(path);
  auto files = folder_made(trash->get(), "files");
  if (!files) return Outcome<void>::fail(files.error());
  auto info = folder_made(trash->get(), "info");
  if (!info) return Outcome<void>::fail(info.error());

  // The info file is made first and exclusively: it reserves the name in the Trash.
  for (unsigned attempt = 0; attempt < 100000; ++attempt) {
    // Names run name, name.1, name.2 and so on, up to name.99999.
    const std::string trash_name = attempt == 0 ? name : name + "." + std::to_string(attempt);
    const std::string info_name = trash_name + ".trashinfo";
    UniqueFd info_fd(openat(info->get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info_fd && errno == EEXIST) continue;
    if (!info_fd) return Outcome<void>::fail(kFailed + last_os_error());
    struct stat taken {};
    // close is checked as well, since a write error may only surface there.
    const bool written = write_all(info_fd.get(), info_text(path)) && ::close(info_fd.release()) == 0;
    if (!written || fstatat(files->get(), trash_name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
      // A name already taken in files counts like EEXIST and moves on to the next name; a failed
      // write or close keeps its errno.
      const int error = written ? EEXIST : errno;
      unlinkat(info->get(), info_name.c_str(), 0);
      if (error == EEXIST) continue;
      return Outcome<void>::fail(kFailed + os_error_text(error));
    }
    // RENAME_NOREPLACE fails with EEXIST rather than overwrite an entry that appeared in files
    // after the check above.
    if (renameat2(folder_fd, name.c_str(), files->get(), trash_name.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      unlinkat(info->get(), info_name.c_str(), 0);
      if (error == EEXIST) continue;
      return Outcome<void>::fail(kFailed + os_error_text(error));
    }
    return Outcome<void>::ok();
  }
  return Outcome<void>::fail(kFailed + os_error_text(EEXIST));
}
}  // namespace qv
