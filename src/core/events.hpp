#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>

#include "base/json.hpp"

namespace qv {
class MainQueue;

// The shell's road to the page. Called on the main thread, in emission order; it reports each event
// back through EventHub::delivered once the page has it (or once it is dropped), in any order: an event
// whose handlers are still at work holds back no other.
class PageChannel {
 public:
  virtual ~PageChannel() = default;
  virtual void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) = 0;
};

// Back-end-to-page events, callable from any thread. All events pass one FIFO, so each thread's events
// keep their order, and a job's answer (posted to the same queue) follows the events it sent.
class EventHub {
 public:
  // The events sent but not yet delivered may hold this many bytes. Past it an event is dropped, as one
  // that no listener hears, until the page takes what waits; terminal output, which its readers already
  // hold back, is never dropped, nor a shell's end (one per session), without which the page would show
  // the shell running.
  static constexpr std::size_t max_waiting_bytes = 16 * 1024 * 1024;

  explicit EventHub(MainQueue& queue) : queue_(queue) {}
  void attach(PageChannel* channel);
  // The event's sequence number, or 0 when it was dropped.
  std::uint64_t emit(const std::string& name, const json& payload);
  // The sequence number of the last event this thread emitted (0 when none).
  static std::uint64_t last_sent_by_this_thread();
  // How many events this thread had dropped at the bound, ever.
  static std::uint64_t dropped_by_this_thread();
  void delivered(std::uint64_t seq);
  // Blocks the calling thread until the event `seq` is delivered (whatever became of earlier ones). Never
  // call on the main thread.
  void wait_delivered(std::uint64_t seq);
  // The same, given up after `limit` or when `stop` is asked to stop; false then.
  bool wait_delivered_for(std::uint64_t seq, std::chrono::milliseconds limit, std::stop_token stop);

 private:
  MainQueue& queue_;
  PageChannel* channel_ = nullptr;
  std::mutex mutex_;
  std::condition_variable_any progress_;
  std::uint64_t next_seq_ = 0;
  // The events sent but not yet delivered, with their sizes.
  std::map<std::uint64_t, std::size_t> waiting_;
  std::size_t waiting_bytes_ = 0;
};
}  // namespace qv
