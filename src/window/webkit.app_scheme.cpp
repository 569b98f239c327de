/*
 * Answers quorvella: requests from the manifest's embedded assets. A request off the app origin
 * gets 404. Any other request goes through serve_app_path with the shell's HTML policy, and a
 * Content-Security-Policy header is added when the answer carries one.
 */
#include "window/webkit.app_scheme.hpp"

#include <webkit/webkit.h>

#include <cstring>

#include "host/app_protocol.hpp"
#include "host/asset_table.hpp"
#include "window/shell_context.hpp"
#include "window/webkit.response.hpp"
#include "window/webkit.scheme.hpp"

namespace qv::platform {
namespace {
void serve_app_request(WebKitURISchemeRequest* request, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  if (!on_app_origin(webkit_uri_scheme_request_get_uri(request))) {
    finish_request(request, 404, "text/plain", {}, "not found");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request with no path is served as the root.
  AppResponse answer = serve_app_path(*shell.manifest.assets, path ? path : "/", shell.html_policy);
  HeaderList headers;
  if (answer.security_policy) headers.emplace_back("Content-Security-Policy", *answer.security_policy);
  finish_request(request, 200, answer.content_type, headers, std::move(answer.body));
}
}  // namespace

bool on_app_origin(const char* uri) {
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

void register_app_scheme(ShellContext& shell) { register_secure_scheme(shell, "quorvella", serve_app_request); }
}  // namespace qv::platform
