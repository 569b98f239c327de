#include <gio/gio.h>

#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"
#include "lib/app.hpp"

namespace qv {
namespace {
// The freedesktop Trash through GIO. A volume without a trash answers its error; nothing is ever deleted
// in its place.
std::optional<std::string> move_to_trash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool moved = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (moved) return std::nullopt;
  std::string text = std::string("move to trash failed: ") + error->message;
  g_error_free(error);
  return text;
}

Answer trash_entry(App& app, const Args& args) {
  auto path = entry_below_workspace(app, args.text("relPath"));
  if (!path) return Answer::error(path.error());
  if (auto failure = move_to_trash(*path)) return Answer::error(*failure);
  return Answer::success();
}
}  // namespace

void register_trash_entry(CommandTable& table) {
  table.add({"trash_entry", {{"relPath", ArgKind::text}}, RunOn::main, trash_entry});
}
}  // namespace qv
