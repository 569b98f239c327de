/*
 * Numbers each event, records its size as waiting and posts its delivery to the main queue. The
 * channel's report to delivered clears that record and wakes threads blocked in the wait methods,
 * so a job can hold back until the page has its events. Per-thread counters keep the emitting
 * thread's last sequence and its drops.
 */
#include "core/events.hpp"

#include "base/json_writer.hpp"
#include "core/event_names.hpp"
#include "core/main_queue.hpp"

namespace qv {
namespace {
thread_local std::uint64_t last_sent = 0;
thread_local std::uint64_t dropped = 0;
}

void EventHub::attach(PageChannel* channel) { channel_ = channel; }

std::uint64_t EventHub::emit(const std::string& name, const json& payload) {
  std::string text = write_json_text(payload);
  const std::size_t bytes = name.size() + text.size();
  std::uint64_t seq;
  {
    // Numbering and queueing under one lock keeps sequence order equal to queue order.
    std::lock_guard lock(mutex_);
    // The bound counts name plus payload bytes. For example, with 16 MiB already waiting any other
    // event is dropped, while pty-output and pty-exit still pass.
    if (name != kPtyOutputEvent && name != kPtyExitEvent && waiting_bytes_ + bytes > max_waiting_bytes) {
      ++dropped;
      return 0;
    }
    seq = ++next_seq_;
    waiting_.emplace(seq, bytes);
    waiting_bytes_ += bytes;
    queue_.post([this, seq, name, text = std::move(text)] {
      // Without a channel the event counts as delivered at once, so no waiter blocks on it
      // forever.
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

std::uint64_t EventHub::dropped_by_this_thread() { return dropped; }

void EventHub::delivered(std::uint64_t seq) {
  {
    std::lock_guard lock(mutex_);
    auto it = waiting_.find(seq);
    // A sequence that is unknown or already delivered is ignored, so a second report changes
    // nothing.
    if (it == waiting_.end()) return;
    waiting_bytes_ -= it->second;
    waiting_.erase(it);
  }
  progress_.notify_all();
}

void EventHub::wait_delivered(std::uint64_t seq) {
  std::unique_lock lock(mutex_);
  progress_.wait(lock, [&] { return !waiting_.count(seq); });
}

bool EventHub::wait_delivered_for(std::uint64_t seq, std::chrono::milliseconds limit, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  return progress_.wait_for(lock, stop, limit, [&] { return !waiting_.count(seq); });
}
}  // namespace qv
