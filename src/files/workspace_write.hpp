#pragma once
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace qv {
class App;

// Where a write of the workspace file `rel_path` lands: the gate's path (the file need not exist, its
// folder must), refused with "target is a folder" for a folder; a link at the name, which the gate has
// checked to lead inside, gives its target.
Outcome<std::string> workspace_write_target(App& app, std::string_view rel_path);
}  // namespace qv
