#pragma once
#include <cstdint>
#include <deque>

#include "core/events.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace qv::platform {
// Delivers events by calling window.__QUORVELLA__.dispatchEvent(seq, name, payload) in the page, in order.
// The call may answer a promise (a paced event's handlers still at work); the event counts as delivered
// when it settles. Deliveries are reported in send order, and a page that is replaced releases all of its
// unsettled events.
class WebKitPageChannel : public PageChannel {
 public:
  WebKitPageChannel(EventHub& events, WebKitWebView* view);
  void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) override;
  // From the view's callbacks: the call that carried `seq` to document `page` has finished; the view has
  // committed another document or lost its web process.
  void settle(std::uint64_t seq, std::uint64_t page);
  void release_page();

 private:
  struct Sent {
    std::uint64_t seq;
    bool settled;
  };
  void report_settled();

  EventHub& events_;
  WebKitWebView* view_;
  std::deque<Sent> sent_;
  // Counts the documents the view has shown; a call answered by an earlier one is already released.
  std::uint64_t page_ = 0;
};
}  // namespace qv::platform
