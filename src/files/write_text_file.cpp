/*
 * Registers write_text_file, which opens the workspace and hands the relative path and the text to
 * write_workspace_file. It answers that call's error, or success, with nothing else written.
 */
#include "base/workspace_write.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
Answer write_text_file(App& app, const Args& args) {
  auto workspace = open_workspace(app);
  if (!workspace) return Answer::error(workspace.error());
  auto written = write_workspace_file(*workspace, args.text("relPath"), args.text("contents"));
  if (!written) return Answer::error(written.error());
  return Answer::success();
}
}  // namespace

void register_write_text_file(CommandTable& table) {
  table.add({"write_text_file", {{"relPath", ArgKind::text}, {"contents", ArgKind::text}}, RunOn::main, write_text_file});
}
}  // namespace qv
