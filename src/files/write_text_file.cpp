#include <sys/stat.h>

#include "base/atomic_write.hpp"
#include "base/paths.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
Answer write_text_file(App& app, const Args& args) {
  auto root = require_workspace(app);
  if (!root) return Answer::error(root.error());
  auto path = resolve_in_workspace(*root, args.text("relPath"), false);
  if (!path) return Answer::error(path.error());
  struct stat st {};
  if (stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Answer::error("target is a folder");
  // A link at the name (checked to lead inside) is written through, as the user meant its target; the
  // new contents replace the target whole, so a crash never leaves half a file.
  auto target = canonical_path(*path);
  auto written = write_atomically(target ? *target : *path, args.text("contents"));
  if (!written) return Answer::error(written.error());
  return Answer::success();
}
}  // namespace

void register_write_text_file(CommandTable& table) {
  table.add({"write_text_file", {{"relPath", ArgKind::text}, {"contents", ArgKind::text}}, RunOn::main, write_text_file});
}
}  // namespace qv
