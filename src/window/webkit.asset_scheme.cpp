/*
 * Serves asset: requests. It checks the origin, decodes the file path, and lets serve_local_file
 * apply the app's asset scope and any Range, then streams the body to WebKit. Every answer,
 * including 404, carries Access-Control-Allow-Origin for the app origin.
 */
#include "window/webkit.asset_scheme.hpp"

#include <webkit/webkit.h>

#include <cstring>

#include "base/glib_handle.hpp"
#include "core/app.hpp"
#include "host/app_protocol.hpp"
#include "host/file_scope.hpp"
#include "host/local_file.hpp"
#include "window/gio.file_span_stream.hpp"
#include "window/shell_context.hpp"
#include "window/webkit.response.hpp"
#include "window/webkit.scheme.hpp"

namespace qv::platform {
namespace {
// "/%2Fhome%2Fana%2Fa.pdf" -> "/home/ana/a.pdf"
std::string requested_path(const char* uri_path) {
  // Drops one leading "/" before decoding, so "/%2Fhome" decodes to "/home". A result without a
  // leading "/" gets one: "a.pdf" becomes "/a.pdf", and an empty path becomes "/".
  std::string path = percent_decode(uri_path && uri_path[0] == '/' ? uri_path + 1 : (uri_path ? uri_path : ""));
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  return path;
}

void serve_asset_request(WebKitURISchemeRequest* request, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string origin_prefix = std::string(kAssetOrigin) + "/";
  HeaderList headers{{"Access-Control-Allow-Origin", kAppOrigin}};
  if (!uri || std::strncmp(uri, origin_prefix.c_str(), origin_prefix.size()) != 0)
    return finish_request(request, 404, "text/plain", headers, "");
  const char* range = request_header(request, "Range");
  LocalFileResponse file = serve_local_file(asset_scope(shell.app), requested_path(webkit_uri_scheme_request_get_path(request)),
                                            range ? std::optional<std::string>(range) : std::nullopt);
  for (auto& header : file.headers) headers.emplace_back(header);
  // Read before the body is moved into the stream below.
  const auto length = static_cast<gint64>(file.body.left());
  // Read from the file as the web view takes it, never whole.
  GObjectPtr<GInputStream> body(file_span_stream_new(std::move(file.body)));
  // A file answer with no content type is sent as text/plain.
  finish_request_stream(request, static_cast<unsigned>(file.status),
                        file.content_type.empty() ? "text/plain" : file.content_type, headers, body.get(), length);
}
}  // namespace

void register_asset_scheme(ShellContext& shell) { register_secure_scheme(shell, "asset", serve_asset_request); }
}  // namespace qv::platform
