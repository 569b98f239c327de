/*
 * Runs submitted jobs on detached threads that share the queue through a shared_ptr, so they
 * outlive the pool. submit queues a job, then wakes an idle worker or starts a thread while below
 * max_threads. Workers take jobs from the front and end after 30 idle seconds.
 */
#include "core/blocking_pool.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/os_error.hpp"

namespace qv {
struct BlockingPool::Shared {
  struct Job {
    // Lets submit find and remove this very job when its thread cannot start.
    std::uint64_t number;
    std::function<void()> run;
  };
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Job> jobs;
  std::uint64_t next_number = 0;
  std::size_t threads = 0;
  std::size_t idle = 0;
};

namespace {
void work(const std::shared_ptr<BlockingPool::Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    while (shared->jobs.empty()) {
      ++shared->idle;
      // With a predicate, wait_for gives false only on a timeout with the queue still empty; the
      // worker then leaves the thread count while still holding the lock.
      const bool woke =
          shared->ready.wait_for(lock, std::chrono::seconds(30), [&] { return !shared->jobs.empty(); });
      --shared->idle;
      if (!woke) {
        --shared->threads;
        return;
      }
    }
    auto job = std::move(shared->jobs.front().run);
    shared->jobs.pop_front();
    lock.unlock();
    // A job that throws is logged and ends alone; its thread takes the next.
    try {
      job();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "a background job failed: %s\n", failure.what());
    } catch (...) {
      std::fprintf(stderr, "a background job failed\n");
    }
    // The job's captures go before the lock is taken again.
    job = nullptr;
    lock.lock();
  }
}
}  // namespace

BlockingPool::BlockingPool() : shared_(std::make_shared<Shared>()) {}

Outcome<void> BlockingPool::submit(std::function<void()> job) {
  std::unique_lock lock(shared_->mutex);
  const std::uint64_t number = shared_->next_number++;
  shared_->jobs.push_back({number, std::move(job)});
  // Enough idle workers for every queued job, or the cap reached: wake one and let the job wait.
  // With 2 idle and 3 queued, a new thread starts.
  if (shared_->idle >= shared_->jobs.size() || shared_->threads >= max_threads) {
    shared_->ready.notify_one();
    return Outcome<void>::ok();
  }
  // Counted under the lock before the thread exists, so a concurrent submit already sees it.
  ++shared_->threads;
  lock.unlock();
  try {
    std::thread([shared = shared_] { work(shared); }).detach();
    return Outcome<void>::ok();
  } catch (const std::system_error& failure) {
    lock.lock();
    --shared_->threads;
    // A running worker takes the job in its turn; with none, nothing ever would.
    if (shared_->threads > 0) return Outcome<void>::ok();
    std::erase_if(shared_->jobs, [number](const Shared::Job& queued) { return queued.number == number; });
    return Outcome<void>::fail("no thread could be started for the job: " + os_error_text(failure.code().value()));
  }
}
}  // namespace qv
