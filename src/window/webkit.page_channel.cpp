#include "window/webkit.page_channel.hpp"

#include <webkit/webkit.h>

#include "base/glib_handle.hpp"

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

// A string argument must be UTF-8; JSON text that is not has its bad bytes replaced.
GVariant* utf8_variant(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return g_variant_new_string(text.c_str());
  return g_variant_new_take_string(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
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

// The body of an async function, the same text for every event so the engine compiles it once; the event
// comes as its arguments, the payload as JSON text. A promise it answers is awaited before the call finishes.
constexpr const char* kDispatchBody =
    "const q = window.__QUORVELLA__;\n"
    "return q && q.dispatchEvent ? q.dispatchEvent(seq, name, JSON.parse(payload)) : undefined;";

void WebKitPageChannel::send_event(std::uint64_t seq, const std::string& name, const std::string& payload) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "seq", "d", static_cast<double>(seq));
  g_variant_dict_insert(&arguments, "name", "s", name.c_str());
  g_variant_dict_insert_value(&arguments, "payload", utf8_variant(payload));
  unsettled_.insert(seq);
  webkit_web_view_call_async_javascript_function(view_, kDispatchBody, -1, g_variant_dict_end(&arguments), nullptr,
                                                 nullptr, nullptr, call_finished, new Call{this, seq, page_});
}

void WebKitPageChannel::settle(std::uint64_t seq, std::uint64_t page) {
  if (page != page_ || !unsettled_.erase(seq)) return;
  events_.delivered(seq);
}

void WebKitPageChannel::release_page() {
  ++page_;
  for (std::uint64_t seq : unsettled_) events_.delivered(seq);
  unsettled_.clear();
}
}  // namespace qv::platform
