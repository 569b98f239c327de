#include <sys/stat.h>

#include <cstdio>

#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
Answer rename_entry(App& app, const Args& args) {
  auto path = entry_below_workspace(app, args.text("relPath"));
  if (!path) return Answer::error(path.error());
  auto name = validate_entry_name(args.text("newName"));
  if (!name) return Answer::error(name.error());

  const std::size_t cut = path->rfind('/');
  const std::string destination = (cut == 0 ? std::string() : path->substr(0, cut)) + "/" + *name;
  struct stat st {};
  if (stat(destination.c_str(), &st) == 0) return Answer::error("a file with that name already exists");
  if (std::rename(path->c_str(), destination.c_str()) != 0) return Answer::error(last_os_error());
  return Answer::success();
}
}  // namespace

void register_rename_entry(CommandTable& table) {
  table.add({"rename_entry", {{"relPath", ArgKind::text}, {"newName", ArgKind::text}}, RunOn::main, rename_entry});
}
}  // namespace qv
