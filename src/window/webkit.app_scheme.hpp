#pragma once

namespace qv::platform {
struct ShellContext;
// Serves the embedded page on quorvella://localhost/.
void register_app_scheme(ShellContext& shell);
}  // namespace qv::platform
