/*
 * Sends each event to the page by evaluating a script that calls the bridge's dispatchEvent with
 * the sequence number, the JSON-quoted name and the payload text spliced in as it is. A heap
 * Pending record carries the hub and sequence to the completion callback, which reports the event
 * delivered whatever the outcome.
 */
#include "platform/gtk/webkit.page_channel.hpp"

#include <webkit/webkit.h>

#include "base/glib_handle.hpp"
#include "base/json_writer.hpp"

namespace qv::platform {
namespace {
struct Pending {
  EventHub* events;
  std::uint64_t seq;
};

void evaluated(GObject* view, GAsyncResult* result, gpointer pending_ptr) {
  auto* pending = static_cast<Pending*>(pending_ptr);
  // The value is not wanted; only that the page has run the call.
  GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  pending->events->delivered(pending->seq);
  delete pending;
}
}  // namespace

void WebKitPageChannel::send_event(std::uint64_t seq, const std::string& name, const std::string& payload) {
  // The guards make the call a no-op while the bridge global or its function is absent; `payload`
  // must already be JSON text.
  const std::string script = "window.__QUORVELLA__ && window.__QUORVELLA__.dispatchEvent && "
                             "window.__QUORVELLA__.dispatchEvent(" +
                             std::to_string(seq) + ", " + write_json_text(json(name)) + ", " + payload + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, evaluated, new Pending{&events_, seq});
}
}  // namespace qv::platform
