/*
 * Keeps held kinds in arrival order without duplicates and releases the front one only once a
 * window has passed since the last release. next_due tells the caller when to call take again.
 */
#include "files/change_throttle.hpp"

#include <algorithm>

namespace qv {
void ChangeThrottle::note(ChangeKind kind) {
  if (std::find(held_.begin(), held_.end(), kind) == held_.end()) held_.push_back(kind);
}

std::optional<ChangeKind> ChangeThrottle::take(Clock::time_point now) {
  if (held_.empty() || (last_sent_ && now - *last_sent_ < window_)) return std::nullopt;
  ChangeKind kind = held_.front();
  held_.erase(held_.begin());
  last_sent_ = now;
  return kind;
}

std::optional<ChangeThrottle::Clock::time_point> ChangeThrottle::next_due() const {
  if (held_.empty()) return std::nullopt;
  return last_sent_ ? *last_sent_ + window_ : Clock::time_point::min();
}
}  // namespace qv
