#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace qv::test {
// Keeps exchanging two names of a folder (renameat2 RENAME_EXCHANGE) on a thread of its own until dropped,
// as a sync client or a command in the terminal may swap a folder and a link while a command runs.
class NameSwapper {
 public:
  NameSwapper(const std::filesystem::path& folder, std::string a, std::string b);
  ~NameSwapper();
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;
  long swaps() const { return swaps_; }

 private:
  int fd_;
  std::string a_, b_;
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};
}  // namespace qv::test
