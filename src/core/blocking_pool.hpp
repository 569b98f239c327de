#pragma once
#include <functional>
#include <memory>

namespace qv {
// Threads for slow jobs. A job never waits behind another: an idle thread takes it, or a new one starts.
// Workers share the queue, so they outlive the pool object safely.
class BlockingPool {
 public:
  struct Shared;
  BlockingPool();
  void submit(std::function<void()> job);

 private:
  std::shared_ptr<Shared> shared_;
};
}  // namespace qv
