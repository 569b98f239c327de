#pragma once

namespace qv::platform {
struct ShellContext;
// The request channel: POST ipc://localhost/<command> with the key header and a JSON body. Requests with a
// wrong key, or from any origin but the app's, are dropped unanswered.
void register_ipc_scheme(ShellContext& shell);
}  // namespace qv::platform

namespace qv::platform {
// Lets go of the dropped requests of a page that is being replaced.
void forget_dropped_requests();
}  // namespace qv::platform
