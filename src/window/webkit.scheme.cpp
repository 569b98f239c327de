/*
 * Registers a custom URI scheme in the default web context, routing its requests to serve with the
 * shell as data, and marks it secure and CORS-enabled.
 */
#include "window/webkit.scheme.hpp"

namespace qv::platform {
void register_secure_scheme(ShellContext& shell, const char* scheme, WebKitURISchemeRequestCallback serve) {
  WebKitWebContext* context = webkit_web_context_get_default();
  // No destroy notify: the shell must outlive the context.
  webkit_web_context_register_uri_scheme(context, scheme, serve, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}
}  // namespace qv::platform
