#pragma once
#include <string>
#include <vector>

namespace qv {
// The scripts the shell puts into the app origin's top frame, before the page's own: the bridge's
// globals with this launch's key, the opener's link-click handler and the dialog service's alert/confirm.
std::vector<std::string> injected_page_scripts(const std::string& bridge_key);
}  // namespace qv
