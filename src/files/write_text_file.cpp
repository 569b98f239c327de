#include "base/atomic_write.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_write.hpp"

namespace qv {
namespace {
Answer write_text_file(App& app, const Args& args) {
  auto target = workspace_write_target(app, args.text("relPath"));
  if (!target) return Answer::error(target.error());
  // The new contents replace the file whole, so a crash never leaves half a file.
  auto written = write_atomically(*target, args.text("contents"));
  if (!written) return Answer::error(written.error());
  return Answer::success();
}
}  // namespace

void register_write_text_file(CommandTable& table) {
  table.add({"write_text_file", {{"relPath", ArgKind::text}, {"contents", ArgKind::text}}, RunOn::main, write_text_file});
}
}  // namespace qv
