/*
 * Builds the web view's network session from per-identifier directories under the XDG user data
 * and cache directories.
 */
#include "window/webkit.network_session.hpp"

#include <webkit/webkit.h>

#include "base/glib_handle.hpp"

namespace qv::platform {
WebKitNetworkSession* create_app_network_session(const std::string& identifier) {
  GCharPtr data(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
  return webkit_network_session_new(data.get(), cache.get());
}
}  // namespace qv::platform
