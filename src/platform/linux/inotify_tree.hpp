#pragma once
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
class InotifyTree {
 public:
  static Outcome<std::shared_ptr<InotifyTree>> open(const std::string& root);
  InotifyTree(const InotifyTree&) = delete;
  InotifyTree& operator=(const InotifyTree&) = delete;

  // Readable when changes are waiting.
  int fd() const { return fd_.get(); }
  // Takes the waiting changes (one read) and watches the folders they bring in.
  TreeChanges read_changes();

 private:
  InotifyTree(UniqueFd fd, std::string root) : fd_(std::move(fd)), root_(std::move(root)) {}
  // Watches `path` and the folders below it; fails with the first failure's text (vanished folders are
  // skipped).
  Outcome<void> watch_below(const std::string& path, bool is_root);
  void forget_below(const std::string& path);

  UniqueFd fd_;
  std::string root_;
  std::unordered_map<int, std::string> folders_;  // watch descriptor → folder path
  bool reported_limit_ = false;
};
}  // namespace qv
