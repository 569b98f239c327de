#pragma once
#include <string>

#include "base/outcome.hpp"
#include "base/workspace_dir.hpp"

namespace qv {
class App;

// The workspace folder from the settings, or "no workspace folder set" when none is set or it is gone.
Outcome<std::string> require_workspace(App& app);

// The same folder held open for one command: every path of the command is opened beneath it.
Outcome<WorkspaceDir> open_workspace(App& app);
}  // namespace qv
