/*
 * Keeps one inotify watch per folder of a tree and turns queued events into changed paths. `open`
 * creates a non-blocking inotify descriptor and watches the root and every folder below it.
 * `read_changes` drains one buffer of events, maps each watch descriptor back to its folder
 * through `folders_`, and then adjusts the watches. Folders moved out are forgotten, and folders
 * created or moved in are watched. After a queue overflow the whole root is walked again.
 * `folders_` is the only record of which descriptor means which path, so every add and removal
 * goes through it.
 */
#include "platform/linux/inotify_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <unordered_set>

#include "base/os_error.hpp"
#include "base/paths.hpp"

namespace qv {
namespace {
// Names, attributes, sizes, writes and creation; not access, so reading raises nothing.
constexpr std::uint32_t kChangeMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// Uses the entry type from `readdir` when the file system supplies one, and otherwise asks
// `fstatat` without following links, so a link to a folder never counts as a folder.
bool is_folder(int parent_fd, const dirent* entry) {
  if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
  struct stat st {};
  return fstatat(parent_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

std::string limit_text(const std::string& path) {
  return "the inotify watch limit (fs.inotify.max_user_watches) is reached at " + path;
}
}  // namespace

// Fails only when inotify cannot be created, or when the root itself cannot be watched, or when
// the watch limit is hit anywhere in the first walk.
Outcome<std::shared_ptr<InotifyTree>> InotifyTree::open(const std::string& root) {
  using Opened = Outcome<std::shared_ptr<InotifyTree>>;
  UniqueFd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd) return Opened::fail(last_os_error());
  std::shared_ptr<InotifyTree> tree(new InotifyTree(std::move(fd), root));
  if (auto watched = tree->watch_below(root, true); !watched) return Opened::fail(watched.error());
  return Opened::ok(std::move(tree));
}

Outcome<void> InotifyTree::watch_below(const std::string& path, bool is_root) {
  // A folder below the root that vanished or turned into something else meanwhile is simply not there.
  const auto unless_root = [is_root] { return is_root ? Outcome<void>::fail(last_os_error()) : Outcome<void>::ok(); };
  // `IN_ONLYDIR` makes a path that is no longer a folder fail instead of being watched. Only the
  // root may be reached through a link.
  std::uint32_t mask = kChangeMask | IN_ONLYDIR | (is_root ? 0 : IN_DONT_FOLLOW);
  int wd = inotify_add_watch(fd_.get(), path.c_str(), mask);
  if (wd < 0) {
    // Running out of watches is reported even for folders below the root, because the tree would
    // otherwise be silently incomplete.
    if (errno == ENOSPC) return Outcome<void>::fail(limit_text(path));
    return unless_root();
  }
  // Assigning instead of inserting matters. Watching an already watched inode returns its existing
  // descriptor, and this updates its path after a move or a rescan.
  folders_[wd] = path;

  UniqueFd dir_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW)));
  if (!dir_fd) return unless_root();
  UniqueDir folder = directory_stream(std::move(dir_fd));
  if (!folder) return Outcome<void>::ok();
  std::vector<std::string> below;
  while (dirent* entry = readdir(folder.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (is_folder(dirfd(folder.get()), entry)) below.push_back(path + "/" + name);
  }
  // Closes this folder's directory stream before descending, so open descriptors do not pile up
  // one per level of depth.
  folder.reset();
  for (const auto& child : below)
    if (auto watched = watch_below(child, false); !watched) return watched;
  return Outcome<void>::ok();
}

// Removes every watch whose folder is `path` or lies within it, and drops each one from the map at
// the same time.
void InotifyTree::forget_below(const std::string& path) {
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (path_within(path, it->second)) {
      inotify_rm_watch(fd_.get(), it->first);
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

TreeChanges InotifyTree::read_changes() {
  TreeChanges changes;
  alignas(inotify_event) char buffer[64 * 1024];
  ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
  // The descriptor is non-blocking, so an empty queue or a failed read gives an empty result, not
  // a wait.
  if (length <= 0) return changes;

  std::unordered_map<std::uint32_t, std::string> moved_out;  // cookie → folder that left its place
  std::vector<std::string> moved_in;
  for (char* at = buffer; at < buffer + length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(at);
    // Advances past the fixed header and the padded name before the event is handled, so each
    // `continue` below lands on the next record.
    at += sizeof(inotify_event) + event->len;
    if (event->mask & IN_Q_OVERFLOW) {
      changes.overflowed = true;
      continue;
    }
    // The kernel sends `IN_IGNORED` when a watch ends, for example when its folder is deleted, so
    // the descriptor is dropped from the map.
    if (event->mask & IN_IGNORED) {
      folders_.erase(event->wd);
      continue;
    }
    auto folder = folders_.find(event->wd);
    if (folder == folders_.end()) continue;
    // An event with a name concerns an entry of the watched folder, for example "/w/src" plus
    // "a.c" giving "/w/src/a.c". An event without one concerns the folder itself.
    std::string path = event->len > 0 ? folder->second + "/" + event->name : folder->second;
    if (event->mask & IN_ISDIR) {
      if (event->mask & IN_MOVED_FROM) moved_out[event->cookie] = path;
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
        // A move within the tree arrives as a `MOVED_FROM` and a `MOVED_TO` with the same cookie.
        // Erasing the cookie keeps the moved folder's watches, and rewatching re-paths them.
        moved_out.erase(event->cookie);
        moved_in.push_back(path);
      }
    }
    changes.paths.push_back(std::move(path));
  }
  // A folder moved away from the tree is no longer watched; one that came in (or moved within) is watched
  // under its new path, folders below it included.
  for (const auto& [cookie, path] : moved_out) forget_below(path);
  // After an overflow any folder may have appeared, so the whole root is walked again in place of
  // the individual arrivals.
  if (changes.overflowed) moved_in.assign(1, root_);
  for (const auto& path : moved_in) {
    auto watched = watch_below(path, path == root_);
    // Reports a failed rewatch on standard error only the first time, for the life of this tree.
    if (!watched && !reported_limit_) {
      reported_limit_ = true;
      std::fprintf(stderr, "workspace watcher: %s; changes below it are not seen\n", watched.error().c_str());
    }
  }
  return changes;
}
}  // namespace qv
