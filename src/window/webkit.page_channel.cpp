#include "window/webkit.page_channel.hpp"

#include <webkit/webkit.h>

#include <algorithm>

#include "base/glib_handle.hpp"
#include "base/json_writer.hpp"

namespace qv::platform {
namespace {
struct Call {
  WebKitPageChannel* channel;
  std::uint64_t seq;
  std::uint64_t page;
};

void call_finished(GObject* view, GAsyncResult* result, gpointer call_ptr) {
  auto* call = static_cast<Call*>(call_ptr);
  // Neither the value nor an error matters (a handler that throws still releases the event).
  GErrorSlot failure;
  GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, failure.out()));
  call->channel->settle(call->seq, call->page);
  delete call;
}

void load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer channel) {
  if (load_event == WEBKIT_LOAD_COMMITTED) static_cast<WebKitPageChannel*>(channel)->release_page();
}

void process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer channel) {
  static_cast<WebKitPageChannel*>(channel)->release_page();
}
}  // namespace

WebKitPageChannel::WebKitPageChannel(EventHub& events, WebKitWebView* view) : events_(events), view_(view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(process_gone), this);
}

void WebKitPageChannel::send_event(std::uint64_t seq, const std::string& name, const std::string& payload) {
  // The body of an async function: a promise it answers is awaited before the call finishes.
  const std::string body = "const q = window.__QUORVELLA__;\n"
                           "return q && q.dispatchEvent ? q.dispatchEvent(" +
                           std::to_string(seq) + ", " + write_json_text(json(name)) + ", " + payload + ") : undefined;";
  sent_.push_back({seq, false});
  webkit_web_view_call_async_javascript_function(view_, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                 nullptr, nullptr, nullptr, call_finished,
                                                 new Call{this, seq, page_});
}

void WebKitPageChannel::settle(std::uint64_t seq, std::uint64_t page) {
  if (page != page_) return;
  auto it = std::find_if(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.seq == seq; });
  if (it == sent_.end()) return;
  it->settled = true;
  report_settled();
}

void WebKitPageChannel::release_page() {
  ++page_;
  for (auto& sent : sent_) sent.settled = true;
  report_settled();
}

void WebKitPageChannel::report_settled() {
  while (!sent_.empty() && sent_.front().settled) {
    events_.delivered(sent_.front().seq);
    sent_.pop_front();
  }
}
}  // namespace qv::platform
