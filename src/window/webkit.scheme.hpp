#pragma once
#include <webkit/webkit.h>

namespace qv::platform {
struct ShellContext;
// Serves `scheme` ("quorvella", "ipc", "asset") in the default web context with `serve`, which gets the
// shell as its data; the scheme counts as secure and may answer cross-origin requests.
void register_secure_scheme(ShellContext& shell, const char* scheme, WebKitURISchemeRequestCallback serve);
}  // namespace qv::platform
