/*
 * Races a folder's contents against code under test by swapping two entry names on a background
 * thread. The thread runs until the destructor stops it.
 */
#include "support/name_swapper.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace qv::test {
NameSwapper::NameSwapper(const std::filesystem::path& folder, std::string a, std::string b)
    : fd_(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), a_(std::move(a)), b_(std::move(b)) {
  thread_ = std::thread([this] {
    while (!stop_) {
      // Only successful exchanges are counted; a failed swap, for example when a name is missing,
      // is simply tried again.
      if (renameat2(fd_, a_.c_str(), fd_, b_.c_str(), RENAME_EXCHANGE) == 0) ++swaps_;
    }
  });
}

NameSwapper::~NameSwapper() {
  stop_ = true;
  thread_.join();
  close(fd_);
}
}  // namespace qv::test
