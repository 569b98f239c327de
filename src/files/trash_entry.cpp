#include <fcntl.h>
#include <sys/stat.h>

#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"
#include "platform/linux/trash.hpp"

namespace qv {
namespace {
// GIO writes the Trash's info file and moves the entry by path, so the entry is found beneath the workspace
// first and its real path handed over only once it is checked to name the held entry still. A folder on
// that path swapped between the check and GIO's own rename is the window that remains.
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
  if (auto trashed = move_to_trash(path); !trashed) return Answer::error(trashed.error());
  return Answer::success();
}
}  // namespace

void register_trash_entry(CommandTable& table) {
  table.add({"trash_entry", {{"relPath", ArgKind::text}}, RunOn::main, trash_entry});
}
}  // namespace qv
