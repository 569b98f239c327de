#include <fcntl.h>
#include <sys/stat.h>

#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"
#include "platform/linux/trash.hpp"

namespace qv {
namespace {
// The entry found beneath the workspace is moved by its held folder. Only on a volume other than the home
// Trash's does GIO move it by path; there a folder swapped on that path between the check here and GIO's
// own rename could still redirect the move.
Answer trash_entry(App& app, const Args& args) {
  auto workspace = open_workspace(app);
  if (!workspace) return Answer::error(workspace.error());
  std::string path;
  auto at = existing_entry(*workspace, args.text("relPath"), &path);
  if (!at) return Answer::error(at.error());
  struct stat held {}, named {};
  if (fstatat(at->folder.get(), at->name.c_str(), &held, AT_SYMLINK_NOFOLLOW) != 0) return Answer::error(last_os_error());
  if (lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
    return Answer::error(os_error_text(ENOENT));
  if (auto trashed = move_to_trash_at(at->folder.get(), at->name, path); !trashed) return Answer::error(trashed.error());
  return Answer::success();
}
}  // namespace

void register_trash_entry(CommandTable& table) {
  table.add({"trash_entry", {{"relPath", ArgKind::text}}, RunOn::main, trash_entry});
}
}  // namespace qv
