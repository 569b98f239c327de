#include <sys/stat.h>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/os_error.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
// The path for a new entry called `name` (already validated) below `relParent`.
Outcome<std::string> new_entry(App& app, const Args& args, const std::string& name) {
  auto root = require_workspace(app);
  if (!root) return root;
  return new_entry_path(*root, args.text("relParent"), name);
}

Answer create_dir(App& app, const Args& args) {
  auto name = validate_entry_name(args.text("name"));
  if (!name) return Answer::error(name.error());
  auto path = new_entry(app, args, *name);
  if (!path) return Answer::error(path.error());
  if (mkdir(path->c_str(), 0777) != 0) return Answer::error(last_os_error());
  return Answer::success();
}

Answer create_text_file(App& app, const Args& args) {
  auto validated = validate_entry_name(args.text("name"));
  if (!validated) return Answer::error(validated.error());
  const auto contents = args.optional_text("contents");
  std::string name = *validated;
  if (!contents && name.find('.') == std::string::npos) name += ".txt";
  auto path = new_entry(app, args, name);
  if (!path) return Answer::error(path.error());

  const std::size_t cut = path->rfind('/');
  auto folder = open_folder(cut == 0 ? "/" : path->substr(0, cut));
  if (!folder) return Answer::error(folder.error());
  auto created = create_atomically_at(folder->get(), path->substr(cut + 1), contents.value_or(""));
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
