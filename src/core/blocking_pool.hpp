#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "base/outcome.hpp"

namespace qv {
// Threads for slow jobs, at most `max_threads` of them: an idle thread takes a job, or a new one starts
// while there are fewer; past that a job waits its turn. Workers share the queue, so they outlive the
// pool object safely; a worker idle for 30 seconds ends.
class BlockingPool {
 public:
  static constexpr std::size_t max_threads = 64;
  struct Shared;
  BlockingPool();
  // Fails with the OS error text, the job dropped, only when no thread could be started and none runs.
  Outcome<void> submit(std::function<void()> job);

 private:
  std::shared_ptr<Shared> shared_;
};
}  // namespace qv
