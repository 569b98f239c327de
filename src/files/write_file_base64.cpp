/*
 * Registers write_file_base64, which decodes Base64 text and writes the bytes to a workspace file
 * through its held parent folder, replacing the file atomically.
 */
#include "base/atomic_write.hpp"
#include "base/workspace_write.hpp"
#include "core/app.hpp"
#include "files/base64_decode.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
Answer write_file_base64(App& app, const Args& args) {
  auto workspace = open_workspace(app);
  if (!workspace) return Answer::error(workspace.error());
  // The target is resolved before the text is decoded, so a bad path is reported even when the
  // text is also bad.
  auto target = workspace_write_entry(*workspace, args.text("relPath"));
  if (!target) return Answer::error(target.error());
  // Decoded before anything is written, so bad text leaves the file as it was.
  auto bytes = decode_base64_strict(args.text("b64"));
  if (!bytes) return Answer::error(bytes.error());
  auto written = write_atomically_at(target->folder.get(), target->name, *bytes);
  if (!written) return Answer::error(written.error());
  return Answer::success();
}
}  // namespace

void register_write_file_base64(CommandTable& table) {
  table.add({"write_file_base64", {{"relPath", ArgKind::text}, {"b64", ArgKind::text}}, RunOn::main, write_file_base64});
}
}  // namespace qv
