#pragma once

namespace qv::platform {
struct ShellContext;
// The local-file protocol: asset://localhost/<percent-encoded absolute path>, only inside the folders the
// program admitted at run time, with byte ranges; HTML-like files come with a sandbox policy.
void register_asset_scheme(ShellContext& shell);
}  // namespace qv::platform
