#pragma once
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace qv::platform {
// The web view's persistent session: local storage and the other website data under
// $XDG_DATA_HOME/<identifier>, caches under $XDG_CACHE_HOME/<identifier>, so the page's origin finds its
// data at every launch whatever the process is called. The caller owns the reference.
WebKitNetworkSession* create_app_network_session(const std::string& identifier);
}  // namespace qv::platform
