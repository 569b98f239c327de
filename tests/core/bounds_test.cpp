// The blocking pool's threads and the events waiting for the page stay bounded.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "core/blocking_pool.hpp"
#include "core/event_names.hpp"
#include "core/events.hpp"
#include "core/main_queue.hpp"

namespace qv {
namespace {
long own_threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

TEST(BlockingPool, LaterJobsWaitTheirTurnPastSixtyFourThreads) {
  BlockingPool pool;
  const long before = own_threads();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0}, finished{0};
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(pool.submit([&, released] {
      ++started;
      released.wait();
      ++finished;
    }));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (started < 64 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(started, 64);
  // ThreadSanitizer starts a background thread of its own once threads run.
#if defined(__SANITIZE_THREAD__)
  EXPECT_LE(own_threads() - before, 65);
#else
  EXPECT_LE(own_threads() - before, 64);
#endif
  release.set_value();
  while (finished < 200 && std::chrono::steady_clock::now() < until + std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(finished, 200) << "every job waiting its turn runs";
}

TEST(EventHub, DropsEventsPastTheBoundUntilThePageTakesThemButNeverTerminalOutput) {
  GMainContext* context = g_main_context_new();
  {
    MainQueue queue(context);
    EventHub hub(queue);
    const json mib = std::string(1024 * 1024, 'x');
    int kept = 0;
    for (int i = 0; i < 40; ++i) kept += hub.emit("flood", mib) != 0;
    EXPECT_EQ(kept, 15) << "16 MiB of events wait at most";
    for (int i = 0; i < 5; ++i) EXPECT_NE(hub.emit(kPtyOutputEvent, mib), 0u) << "terminal output holds itself back";
    // Nothing listens, so the queued events count as delivered once the main loop runs them.
    while (g_main_context_iteration(context, FALSE)) {
    }
    EXPECT_NE(hub.emit("flood", mib), 0u);
  }
  g_main_context_unref(context);
}
}  // namespace
}  // namespace qv
