#pragma once
#include <cstddef>
#include <string_view>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
// A nameless file in memory (memfd), on no disk: filled by appending, then sealed so its bytes can no
// longer change, and read through its descriptor.
class MemoryFile {
 public:
  static Outcome<MemoryFile> make(const char* name);
  Outcome<void> append(std::string_view bytes);
  // Forbids every later write, growth and shrinking, for any holder of the descriptor.
  Outcome<void> seal();
  int fd() const { return fd_.get(); }
  std::size_t size() const { return size_; }

 private:
  explicit MemoryFile(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
  std::size_t size_ = 0;
};
}  // namespace qv
