/*
 * Registers the rename_entry command, which renames one existing workspace entry within the folder
 * that holds it. The workspace is opened, the entry is found beneath it and the new name is
 * validated, in that order. The first failure is answered as an error, and the rename never
 * replaces anything already at the new name.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
Answer rename_entry(App& app, const Args& args) {
  auto workspace = open_workspace(app);
  if (!workspace) return Answer::error(workspace.error());
  auto at = existing_entry(*workspace, args.text("relPath"));
  if (!at) return Answer::error(at.error());
  auto name = validate_entry_name(args.text("newName"));
  if (!name) return Answer::error(name.error());

  // Renamed within its held folder; nothing that stands at the new name, a link included, is replaced.
  const int folder = at->folder.get();
  const char* const taken = "a file with that name already exists";
  struct stat st {};
  if (fstatat(folder, name->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Answer::error(taken);
  int renamed = renameat2(folder, at->name.c_str(), folder, name->c_str(), RENAME_NOREPLACE);
  // A kernel or file system without RENAME_NOREPLACE reports EINVAL, and the plain renameat then
  // leaves only the fstatat check above to keep an existing name from being replaced.
  if (renamed != 0 && errno == EINVAL) renamed = renameat(folder, at->name.c_str(), folder, name->c_str());
  // EEXIST from renameat2 means a name appeared after the check, so it gets the same message as
  // the check.
  if (renamed != 0) return Answer::error(errno == EEXIST ? taken : last_os_error());
  return Answer::success();
}
}  // namespace

void register_rename_entry(CommandTable& table) {
  table.add({"rename_entry", {{"relPath", ArgKind::text}, {"newName", ArgKind::text}}, RunOn::main, rename_entry});
}
}  // namespace qv
