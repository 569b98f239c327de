#include "core/events.hpp"

#include "core/main_queue.hpp"

namespace qv {
namespace {
thread_local std::uint64_t last_sent = 0;
}

void EventHub::attach(PageChannel* channel) { channel_ = channel; }

std::uint64_t EventHub::emit(const std::string& name, const json& payload) {
  std::string text = payload.dump();
  std::uint64_t seq;
  {
    // Numbering and queueing under one lock keeps sequence order equal to queue order.
    std::lock_guard lock(mutex_);
    seq = ++next_seq_;
    queue_.post([this, seq, name, text = std::move(text)] {
      if (channel_)
        channel_->send_event(seq, name, text);
      else
        delivered(seq);
    });
  }
  last_sent = seq;
  return seq;
}

std::uint64_t EventHub::last_sent_by_this_thread() { return last_sent; }

void EventHub::delivered(std::uint64_t seq) {
  {
    std::lock_guard lock(mutex_);
    if (seq > delivered_) delivered_ = seq;
  }
  progress_.notify_all();
}

void EventHub::wait_delivered(std::uint64_t seq) {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return delivered_ >= seq; });
}

std::uint64_t EventHub::delivered_seq() {
  std::lock_guard lock(mutex_);
  return delivered_;
}
}  // namespace qv
