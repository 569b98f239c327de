#include "platform/linux/tree_watch.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <string_view>

#include "base/os_error.hpp"
#include "base/paths.hpp"

namespace qv {
namespace {
// Names, attributes, sizes, writes and creation; not access, so reading raises nothing.
constexpr std::uint32_t kChangeMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

std::atomic<std::size_t> watch_cap{0};
std::atomic<std::size_t> watches_in_use{0};

bool is_folder(int parent_fd, const dirent* entry) {
  if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
  struct stat st {};
  return fstatat(parent_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// The folders the tree listing leaves out come last.
bool skipped_by_listing(std::string_view name) {
  return name.front() == '.' || name == "node_modules" || name == "target";
}

// A file opened nameless (O_TMPFILE) is reported under "#" and its inode number while it is written; it
// joins the folder only when it is linked in, which is reported on its own. Those writes are no change of
// the folder.
bool is_nameless_file_write(const inotify_event& event, const std::string& path) {
  if ((event.mask & ~(IN_MODIFY | IN_ATTRIB)) != 0 || event.len < 2 || event.name[0] != '#') return false;
  for (const char* c = event.name + 1; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  struct stat st {};
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Watch order: the data folder and what it holds, then the other folders, then the skipped ones.
enum Rank { kData = 0, kOrdinary = 1, kSkipped = 2 };
}  // namespace

void InotifyTree::cap_watches_for_tests(std::size_t count) { watch_cap = count; }

Outcome<std::shared_ptr<InotifyTree>> InotifyTree::open(const std::string& root) {
  using Opened = Outcome<std::shared_ptr<InotifyTree>>;
  UniqueFd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd) return Opened::fail(last_os_error());
  std::shared_ptr<InotifyTree> tree(new InotifyTree(std::move(fd), root));
  if (auto watched = tree->watch_below(root); !watched) return Opened::fail(watched.error());
  return Opened::ok(std::move(tree));
}

InotifyTree::~InotifyTree() { watches_in_use -= folders_.size(); }

InotifyTree::Added InotifyTree::add_watch(const std::string& path, bool is_root) {
  const std::size_t cap = watch_cap;
  int wd = -1;
  if (cap != 0 && watches_in_use >= cap)
    errno = ENOSPC;
  else
    wd = inotify_add_watch(fd_.get(), path.c_str(), kChangeMask | IN_ONLYDIR | (is_root ? 0 : IN_DONT_FOLLOW));
  if (wd < 0) {
    if (errno != ENOSPC) return Added::gone;
    if (!limited_ && !reported_limit_)
      std::fprintf(stderr,
                   "workspace watcher: the inotify watch limit (fs.inotify.max_user_watches) is reached; some "
                   "folders below %s are not watched\n",
                   root_.c_str());
    limited_ = reported_limit_ = true;
    return Added::limit;
  }
  if (folders_.insert_or_assign(wd, path).second) ++watches_in_use;
  return Added::yes;
}

void InotifyTree::forget(int wd) {
  if (folders_.erase(wd) > 0) --watches_in_use;
}

Outcome<void> InotifyTree::watch_below(const std::string& path) {
  std::array<std::deque<std::string>, 3> waiting;
  const std::string_view own_name = std::string_view(path).substr(path.rfind('/') + 1);
  waiting[path == root_ || own_name.empty() || !skipped_by_listing(own_name) ? kOrdinary : kSkipped].push_back(path);
  for (;;) {
    int rank = kData;
    while (rank <= kSkipped && waiting[rank].empty()) ++rank;
    if (rank > kSkipped) return Outcome<void>::ok();
    const std::string folder = std::move(waiting[rank].front());
    waiting[rank].pop_front();

    const bool is_root = folder == root_;
    switch (add_watch(folder, is_root)) {
      case Added::limit:
        return Outcome<void>::ok();  // what is watched stays; the rest was reported
      case Added::gone:
        // A folder below the root that vanished or turned into something else meanwhile is not there.
        if (is_root) return Outcome<void>::fail(last_os_error());
        continue;
      case Added::yes:
        break;
    }
    UniqueFd dir_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW)));
    if (!dir_fd) continue;
    UniqueDir listing = directory_stream(std::move(dir_fd));
    if (!listing) continue;
    while (dirent* entry = readdir(listing.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == ".." || !is_folder(dirfd(listing.get()), entry)) continue;
      const int child_rank = is_root && name == ".quorvella" ? kData
                             : rank == kSkipped || skipped_by_listing(name) ? kSkipped
                                                                            : rank;
      waiting[child_rank].push_back(folder + "/" + std::string(name));
    }
  }
}

void InotifyTree::watch_again() {
  limited_ = false;
  watch_below(root_);
}

void InotifyTree::forget_below(const std::string& path) {
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (path_within(path, it->second)) {
      inotify_rm_watch(fd_.get(), it->first);
      it = folders_.erase(it);
      --watches_in_use;
    } else {
      ++it;
    }
  }
}

TreeChanges InotifyTree::read_changes() {
  TreeChanges changes;
  alignas(inotify_event) char buffer[64 * 1024];
  ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
  if (length <= 0) return changes;

  std::unordered_map<std::uint32_t, std::string> moved_out;  // cookie → folder that left its place
  std::vector<std::string> moved_in;
  for (char* at = buffer; at < buffer + length;) {
    const auto* event = reinterpret_cast<const inotify_event*>(at);
    at += sizeof(inotify_event) + event->len;
    if (event->mask & IN_Q_OVERFLOW) {
      changes.overflowed = true;
      continue;
    }
    if (event->mask & IN_IGNORED) {
      forget(event->wd);
      continue;
    }
    auto folder = folders_.find(event->wd);
    if (folder == folders_.end()) continue;
    std::string path = event->len > 0 ? folder->second + "/" + event->name : folder->second;
    if (is_nameless_file_write(*event, path)) continue;
    if (event->mask & IN_ISDIR) {
      if (event->mask & IN_MOVED_FROM) moved_out[event->cookie] = path;
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
        moved_out.erase(event->cookie);
        moved_in.push_back(path);
      }
    }
    changes.paths.push_back(std::move(path));
  }
  // A folder moved away from the tree is no longer watched; one that came in (or moved within) is watched
  // under its new path, folders below it included.
  for (const auto& [cookie, path] : moved_out) forget_below(path);
  if (changes.overflowed) moved_in.assign(1, root_);
  for (const auto& path : moved_in) watch_below(path);
  return changes;
}
}  // namespace qv
