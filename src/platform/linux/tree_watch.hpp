#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
// What one read of the change queue reported.
struct TreeChanges {
  std::vector<std::string> paths;  // the watched root as given, joined with each changed entry's path
  bool overflowed = false;         // the kernel dropped changes; any kind may have happened
};

// Linux inotify over a folder and every folder below it (one watch per folder, folders that appear later
// watched as they appear). Links are not followed below the root. Reads of files raise nothing.
// Folders are watched in the order that matters most: the root, the data folder ".quorvella", the other
// folders breadth first, and last the folders the tree listing skips (dependency, build and dot folders).
// At the system's watch limit what is watched stays watched and the rest is reported once.
class InotifyTree {
 public:
  // Fails only when the root itself cannot be watched for another reason than the watch limit.
  static Outcome<std::shared_ptr<InotifyTree>> open(const std::string& root);
  ~InotifyTree();
  InotifyTree(const InotifyTree&) = delete;
  InotifyTree& operator=(const InotifyTree&) = delete;

  // Readable when changes are waiting.
  int fd() const { return fd_.get(); }
  // Takes the waiting changes (one read) and watches the folders they bring in.
  TreeChanges read_changes();
  // True when the watch limit left some folders unwatched.
  bool limited() const { return limited_; }
  // Walks the tree again to watch what the limit left out (after other watches were given up).
  void watch_again();

  // For tests: at most `count` watches in this process, as if that were the system's limit (0: none).
  static void cap_watches_for_tests(std::size_t count);

 private:
  InotifyTree(UniqueFd fd, std::string root) : fd_(std::move(fd)), root_(std::move(root)) {}
  // Watches `path` and the folders below it in the order above; fails when `path` is the root and cannot
  // be watched. Vanished folders are skipped.
  Outcome<void> watch_below(const std::string& path);
  // One watch; at the limit the walk stops (reported once).
  enum class Added { yes, gone, limit };
  Added add_watch(const std::string& path, bool is_root);
  void forget(int wd);
  void forget_below(const std::string& path);

  UniqueFd fd_;
  std::string root_;
  std::unordered_map<int, std::string> folders_;  // watch descriptor → folder path
  bool limited_ = false;         // the last walk stopped at the limit
  bool reported_limit_ = false;  // the limit has been reported
};
}  // namespace qv
