/*
 * Serves local files to WebKit's media player over loopback HTTP. start_media_server listens on an
 * IPv4 loopback port chosen by the system. It stores the exact Host value and a random path prefix
 * in a Served record and registers handle for every path. handle checks Host, then method, then
 * prefix, answering 403, 405 or 404 with an empty body. It then decodes the rest of the path and
 * passes it, with any Range header, to serve_local_file under the app's asset scope.
 */
#include "window/soup.media_server.hpp"

#include <libsoup/soup.h>

#include <cstring>

#include "base/glib_handle.hpp"
#include "core/app.hpp"
#include "host/app_protocol.hpp"
#include "host/bridge_key.hpp"
#include "host/file_body.hpp"
#include "host/file_scope.hpp"
#include "host/local_file.hpp"

namespace qv::platform {
namespace {
struct Served {
  App& app;
  std::string host;         // "127.0.0.1:PORT"
  std::string path_prefix;  // "/SECRET/"
};

// The body is an empty static string.
void refuse(SoupServerMessage* message, guint status) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "", 0);
}

void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer served_ptr) {
  const auto& served = *static_cast<Served*>(served_ptr);
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  // Another name for this address (a page's rebound DNS name) is not this server.
  const char* host = soup_message_headers_get_one(request, "Host");
  // Exact comparison: "localhost:PORT" is refused too, even though it reaches the same address.
  if (!host || served.host != host) return refuse(message, SOUP_STATUS_FORBIDDEN);
  const std::string method = soup_server_message_get_method(message);
  if (method != "GET" && method != "HEAD") return refuse(message, SOUP_STATUS_METHOD_NOT_ALLOWED);
  // The raw path, as sent: the file's path is percent-encoded into one segment after the secret.
  const char* raw = g_uri_get_path(soup_server_message_get_uri(message));
  // Checked on the raw path before decoding, so the secret must appear literally.
  if (!raw || std::strncmp(raw, served.path_prefix.c_str(), served.path_prefix.size()) != 0)
    return refuse(message, SOUP_STATUS_NOT_FOUND);
  const char* range = soup_message_headers_get_one(request, "Range");
  send_local_file(message, serve_local_file(asset_scope(served.app), percent_decode(raw + served.path_prefix.size()),
                                            range ? std::optional<std::string>(range) : std::nullopt));
}
}  // namespace

std::optional<MediaServer> start_media_server(App& app, std::string& failure) {
  // An empty server header keeps answers from naming the server.
  SoupServer* server = soup_server_new("server-header", "", nullptr);
  GErrorSlot error;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, error.out())) {
    failure = error ? error.message() : "unable to listen on the loopback address";
    g_object_unref(server);
    return std::nullopt;
  }
  GSList* uris = soup_server_get_uris(server);
  // The chosen port is read back from the listening address; it is -1 if none is reported.
  const int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // Never freed: the handler uses it for the life of the process.
  auto* served = new Served{app, host, "/" + make_path_secret() + "/"};
  soup_server_add_handler(server, nullptr, handle, served, nullptr);
  return MediaServer{"http://" + host + served->path_prefix, "http://" + host};
}
}  // namespace qv::platform
