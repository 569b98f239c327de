#pragma once
#include <chrono>
#include <optional>
#include <vector>

namespace qv {
enum class ChangeKind { files, data };

// At most one event per window, shared by both kinds. A change within the window is held and sent when
// the window ends, each kind once, in the order the kinds arrived.
class ChangeThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ChangeThrottle(Clock::duration window) : window_(window) {}

  void note(ChangeKind kind);
  // The kind to send at `now`, if one is held and the window allows it; it counts as sent.
  std::optional<ChangeKind> take(Clock::time_point now);
  // When the next held kind may be sent; nothing when none is held.
  std::optional<Clock::time_point> next_due() const;

 private:
  Clock::duration window_;
  std::optional<Clock::time_point> last_sent_;
  std::vector<ChangeKind> held_;
};
}  // namespace qv
