#include "core/blocking_pool.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv {
struct BlockingPool::Shared {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  std::size_t idle = 0;
};

namespace {
void work(const std::shared_ptr<BlockingPool::Shared>& shared);
}

BlockingPool::BlockingPool() : shared_(std::make_shared<Shared>()) {}

void BlockingPool::submit(std::function<void()> job) {
  std::unique_lock lock(shared_->mutex);
  shared_->jobs.push_back(std::move(job));
  if (shared_->idle >= shared_->jobs.size()) {
    shared_->ready.notify_one();
    return;
  }
  lock.unlock();
  std::thread([shared = shared_] { work(shared); }).detach();
}

namespace {
void work(const std::shared_ptr<BlockingPool::Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    while (shared->jobs.empty()) {
      ++shared->idle;
      const bool woke =
          shared->ready.wait_for(lock, std::chrono::seconds(30), [&] { return !shared->jobs.empty(); });
      --shared->idle;
      if (!woke) return;
    }
    auto job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}
}  // namespace
}  // namespace qv
