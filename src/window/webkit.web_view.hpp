#pragma once
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace qv::platform {
struct ShellContext;
// The web view of window "main": the shell's scripts in the app's top frame only, the message channel,
// the app's persistent network session, and the navigation rules (the main frame stays on the app origin;
// no new windows but an empty one for printing; external links go to the opener).
WebKitWebView* create_web_view(ShellContext& shell, const std::vector<std::string>& scripts);
// Loads the start page.
void load_start_page(ShellContext& shell);
}  // namespace qv::platform
