#include "files/change_throttle.hpp"

#include <gtest/gtest.h>

namespace qv {
namespace {
using namespace std::chrono_literals;
using Clock = ChangeThrottle::Clock;

TEST(ChangeThrottle, FirstChangePassesAndLaterOnesWaitForTheWindowsEnd) {
  ChangeThrottle throttle(250ms);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(throttle.next_due());
  EXPECT_FALSE(throttle.take(start));

  throttle.note(ChangeKind::files);
  EXPECT_EQ(throttle.take(start), ChangeKind::files);
  EXPECT_FALSE(throttle.next_due());

  // A save 100 ms later is held, not dropped, and goes out when the window ends.
  throttle.note(ChangeKind::files);
  EXPECT_FALSE(throttle.take(start + 100ms));
  EXPECT_EQ(throttle.next_due(), start + 250ms);
  EXPECT_EQ(throttle.take(start + 250ms), ChangeKind::files);

  // 300 ms after that one, a change passes at once.
  throttle.note(ChangeKind::files);
  EXPECT_EQ(throttle.take(start + 550ms), ChangeKind::files);
}

TEST(ChangeThrottle, BothKindsShareTheWindowAndEachIsSentOnceInArrivalOrder) {
  ChangeThrottle throttle(250ms);
  const Clock::time_point start = Clock::now();
  throttle.note(ChangeKind::files);
  EXPECT_EQ(throttle.take(start), ChangeKind::files);
  // A calendar save after a document autosave, then more autosaves: one data event, one files event.
  throttle.note(ChangeKind::data);
  throttle.note(ChangeKind::files);
  throttle.note(ChangeKind::data);
  throttle.note(ChangeKind::files);
  EXPECT_FALSE(throttle.take(start + 100ms));
  EXPECT_EQ(throttle.take(start + 260ms), ChangeKind::data);
  EXPECT_FALSE(throttle.take(start + 300ms));
  EXPECT_EQ(throttle.next_due(), start + 510ms);
  EXPECT_EQ(throttle.take(start + 510ms), ChangeKind::files);
  EXPECT_FALSE(throttle.next_due());
}
}  // namespace
}  // namespace qv
