#pragma once
#include <string_view>

#include "base/outcome.hpp"
#include "base/workspace_dir.hpp"

namespace qv {
// Writes `bytes` to the workspace path `rel_path`: the one write of the file and data commands. The parent
// folder must exist inside the workspace; a link at the name is written through while it leads inside (the
// link stays, its target is replaced) and refused with "path escapes workspace" when it leads out; a folder
// there answers "target is a folder", any other kind of entry "not a regular file"; the file is replaced
// whole by the atomic writer.
Outcome<void> write_workspace_file(const WorkspaceDir& workspace, std::string_view rel_path, std::string_view bytes);

// The same checks without the write: the held folder and name a write of `rel_path` replaces.
Outcome<EntryAt> workspace_write_entry(const WorkspaceDir& workspace, std::string_view rel_path);
}  // namespace qv
