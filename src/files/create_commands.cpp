/*
 * Registers create_dir and create_text_file. Both resolve the workspace, then the entry name, then
 * the held parent folder through new_entry, and then make the entry by descriptor in that folder.
 */
#include <sys/stat.h>

#include "base/atomic_write.hpp"
#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
// The held parent and name for a new entry called `name` below `relParent`, once the workspace and the
// name have passed, in that order.
Outcome<EntryAt> new_entry(App& app, const Args& args, bool text_file) {
  auto workspace = open_workspace(app);
  if (!workspace) return Outcome<EntryAt>::fail(workspace.error());
  auto validated = validate_entry_name(args.text("name"));
  if (!validated) return Outcome<EntryAt>::fail(validated.error());
  std::string name = *validated;
  // A text file given no contents and no dot in its name gets ".txt": "notes" becomes "notes.txt".
  // "notes.md", or any name sent with contents, even empty ones, stays as written.
  if (text_file && !args.optional_text("contents") && name.find('.') == std::string::npos) name += ".txt";
  return new_entry_at(*workspace, args.text("relParent"), name);
}

Answer create_dir(App& app, const Args& args) {
  auto at = new_entry(app, args, false);
  if (!at) return Answer::error(at.error());
  // mkdirat fails on an existing name, so a folder already there is answered with the OS error
  // text rather than reused.
  if (mkdirat(at->folder.get(), at->name.c_str(), 0777) != 0) return Answer::error(last_os_error());
  return Answer::success();
}

Answer create_text_file(App& app, const Args& args) {
  auto at = new_entry(app, args, true);
  if (!at) return Answer::error(at.error());
  // Absent contents write an empty file.
  auto created = create_atomically_at(at->folder.get(), at->name, args.optional_text("contents").value_or(""));
  if (!created) return Answer::error(created.error());
  return Answer::success();
}
}  // namespace

void register_create_commands(CommandTable& table) {
  table.add({"create_dir", {{"relParent", ArgKind::text}, {"name", ArgKind::text}}, RunOn::main, create_dir});
  table.add({"create_text_file",
             {{"relParent", ArgKind::text}, {"name", ArgKind::text}, {"contents", ArgKind::optional_text}},
             RunOn::main, create_text_file});
}
}  // namespace qv
