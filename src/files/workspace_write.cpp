#include "files/workspace_write.hpp"

#include <sys/stat.h>

#include "base/paths.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
Outcome<std::string> workspace_write_target(App& app, std::string_view rel_path) {
  auto root = require_workspace(app);
  if (!root) return Outcome<std::string>::fail(root.error());
  auto path = resolve_in_workspace(*root, rel_path, false);
  if (!path) return path;
  struct stat st {};
  if (stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Outcome<std::string>::fail("target is a folder");
  // A link at the name is written through, as the user meant its target.
  auto target = canonical_path(*path);
  return target ? target : path;
}

}  // namespace qv
