// Delivery of events to the page: each event is delivered on its own, so one the page still holds holds back
// no other.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/event_names.hpp"
#include "core/events.hpp"
#include "core/main_queue.hpp"

namespace qv {
namespace {
// A page that keeps what it is sent and delivers it when the test says so.
struct HoldingChannel : PageChannel {
  std::vector<std::uint64_t> sent;
  void send_event(std::uint64_t seq, const std::string&, const std::string&) override { sent.push_back(seq); }
};

TEST(EventHub, AnEventStillHeldByThePageHoldsBackNoLaterOne) {
  GMainContext* context = g_main_context_new();
  {
    MainQueue queue(context);
    EventHub hub(queue);
    HoldingChannel page;
    hub.attach(&page);
    const std::uint64_t held = hub.emit(kPtyOutputEvent, json::object());
    const std::uint64_t later = hub.emit(kPtyOutputEvent, json::object());
    while (g_main_context_iteration(context, FALSE)) {
    }
    ASSERT_EQ(page.sent, (std::vector<std::uint64_t>{held, later}));
    hub.delivered(later);

    std::atomic<bool> later_seen{false}, held_seen{false};
    std::thread waiter([&] {
      hub.wait_delivered(later);
      later_seen = true;
      hub.wait_delivered(held);
      held_seen = true;
    });
    while (!later_seen) std::this_thread::yield();
    EXPECT_FALSE(held_seen);
    hub.delivered(held);
    waiter.join();
    EXPECT_TRUE(held_seen);
  }
  g_main_context_unref(context);
}

TEST(EventHub, OnlyUndeliveredEventsCountAgainstTheBound) {
  GMainContext* context = g_main_context_new();
  {
    MainQueue queue(context);
    EventHub hub(queue);
    HoldingChannel page;
    hub.attach(&page);
    const json mib = std::string(1024 * 1024, 'x');
    std::vector<std::uint64_t> kept;
    for (int i = 0; i < 15; ++i) kept.push_back(hub.emit("flood", mib));
    EXPECT_EQ(hub.emit("flood", mib), 0u) << "full";
    // The first stays with the page; the others' delivery makes room however late the first is.
    for (std::size_t i = 1; i < kept.size(); ++i) hub.delivered(kept[i]);
    for (int i = 0; i < 14; ++i) EXPECT_NE(hub.emit("flood", mib), 0u);
    EXPECT_EQ(hub.emit("flood", mib), 0u);
    while (g_main_context_iteration(context, FALSE)) {
    }
  }
  g_main_context_unref(context);
}
}  // namespace
}  // namespace qv
