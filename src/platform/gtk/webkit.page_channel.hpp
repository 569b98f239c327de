#pragma once
#include "core/events.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace qv::platform {
// Delivers events by calling window.__QUORVELLA__.dispatchEvent(seq, name, payload) in the page, in order,
// and reports each one delivered when the page has run the call (or could not).
class WebKitPageChannel : public PageChannel {
 public:
  WebKitPageChannel(EventHub& events, WebKitWebView* view) : events_(events), view_(view) {}
  void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) override;

 private:
  EventHub& events_;
  WebKitWebView* view_;
};
}  // namespace qv::platform
