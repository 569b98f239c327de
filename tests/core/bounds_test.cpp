// The blocking pool's threads and the events waiting for the page stay bounded.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "core/app.hpp"
#include "core/blocking_pool.hpp"
#include "core/dispatcher.hpp"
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

TEST(EventHub, DropsEventsPastTheBoundUntilThePageTakesThemButNeverTerminalOutputOrAShellsEnd) {
  GMainContext* context = g_main_context_new();
  {
    MainQueue queue(context);
    EventHub hub(queue);
    const json mib = std::string(1024 * 1024, 'x');
    int kept = 0;
    for (int i = 0; i < 40; ++i) kept += hub.emit("flood", mib) != 0;
    EXPECT_EQ(kept, 15) << "16 MiB of events wait at most";
    for (int i = 0; i < 5; ++i) EXPECT_NE(hub.emit(kPtyOutputEvent, mib), 0u) << "terminal output holds itself back";
    EXPECT_NE(hub.emit(kPtyExitEvent, 7), 0u) << "a shell's end is never lost";
    // Nothing listens, so the queued events count as delivered once the main loop runs them.
    while (g_main_context_iteration(context, FALSE)) {
    }
    EXPECT_NE(hub.emit("flood", mib), 0u);
  }
  g_main_context_unref(context);
}
// A page that takes no event: everything sent stays waiting.
struct StalledPage : PageChannel {
  void send_event(std::uint64_t, const std::string&, const std::string&) override {}
};

// No event is dropped silently: a command that lost any of its events at the bound answers an error.
TEST(EventHub, ACommandWhoseEventsAreDroppedAtTheBoundAnswersAnError) {
  GMainContext* context = g_main_context_new();
  {
    App app(context);
    StalledPage page;
    app.events.attach(&page);
    for (RunOn runs : {RunOn::main, RunOn::job})
      app.commands.add({runs == RunOn::main ? "flood_main" : "flood_job", {{"mib", ArgKind::u32}}, runs,
                        [](App& a, const Args& args) {
                          const json mib = std::string(1024 * 1024, 'x');
                          for (std::uint32_t i = 0; i < args.u32("mib"); ++i) a.emit("flood", mib);
                          return Answer::success("done");
                        }});
    auto call = [&](const char* name, std::uint32_t mib) {
      std::optional<Answer> answer;
      Request request{name, {{"mib", mib}}, [&](const Answer& a, std::uint64_t) { answer = a; }};
      EXPECT_TRUE(dispatch_command(app, request));
      while (!answer) g_main_context_iteration(context, TRUE);
      return *answer;
    };
    struct Case {
      const char* command;
      std::uint32_t mib;
      bool page_takes_first;
      std::string error;  // empty: "done"
    };
    const std::string fell_behind = " ran, but the page fell behind and missed ";
    for (const Case& c : std::initializer_list<Case>{
             {"flood_job", 10, false, ""},
             {"flood_job", 10, false, std::string("flood_job") + fell_behind + "5 of its events; what it shows may be out of date"},
             {"flood_main", 1, false, std::string("flood_main") + fell_behind + "1 of its events; what it shows may be out of date"},
             {"flood_main", 3, true, ""},
             {"flood_job", 3, false, ""}}) {
      // The page takes every event that waits (each is delivered on its own; the test sent fewer than 100).
      if (c.page_takes_first)
        for (std::uint64_t seq = 1; seq < 100; ++seq) app.events.delivered(seq);
      Answer answer = call(c.command, c.mib);
      EXPECT_EQ(answer.ok, c.error.empty()) << c.command << " " << c.mib;
      EXPECT_EQ(answer.value, c.error.empty() ? json("done") : json(c.error)) << c.command << " " << c.mib;
    }
  }
  g_main_context_unref(context);
}
}  // namespace
}  // namespace qv
