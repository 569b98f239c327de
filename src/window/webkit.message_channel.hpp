#pragma once

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace qv::platform {
struct ShellContext;
// The bridge's fallback: window.webkit.messageHandlers.ipc.postMessage({cmd, callback, error, payload, key}),
// answered by calling window.__QUORVELLA__.callback(callback, ok, value, eventsThrough) in the page.
void register_message_channel(ShellContext& shell, WebKitUserContentManager* content);
}  // namespace qv::platform
