#pragma once
#include <string>
#include <vector>

namespace qv {
// The scripts the shell puts into the app origin's top frame, before the page's own: the bridge's
// globals with this launch's key (and the address media files are fetched from, when the shell has one)
// and the opener's link-click handler. alert and confirm stay the web
// view's own, which shows them as native message and confirmation boxes.
std::vector<std::string> injected_page_scripts(const std::string& bridge_key, const std::string& media_base = "");
}  // namespace qv
