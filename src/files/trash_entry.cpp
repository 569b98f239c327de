#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"
#include "platform/linux/trash.hpp"

namespace qv {
namespace {
Answer trash_entry(App& app, const Args& args) {
  auto path = entry_below_workspace(app, args.text("relPath"));
  if (!path) return Answer::error(path.error());
  if (auto trashed = move_to_trash(*path); !trashed) return Answer::error(trashed.error());
  return Answer::success();
}
}  // namespace

void register_trash_entry(CommandTable& table) {
  table.add({"trash_entry", {{"relPath", ArgKind::text}}, RunOn::main, trash_entry});
}
}  // namespace qv
