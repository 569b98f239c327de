#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
class App;

// The workspace folder from the settings, or "no workspace folder set" when none is set or it is gone.
Outcome<std::string> require_workspace(App& app);

// The canonical path of an existing entry below the workspace folder; the folder itself is "invalid path".
Outcome<std::string> entry_below_workspace(App& app, const std::string& rel_path);
}  // namespace qv
