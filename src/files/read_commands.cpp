/*
 * Registers the two read commands, both of which open relPath beneath the workspace.
 * read_file_base64 answers a regular file as Base64 JSON text, and read_text_file answers a lossy
 * UTF-8 string after a size check.
 */
#include <sys/stat.h>

#include "base/base64_file.hpp"
#include "base/os_error.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
// 5 MiB. Larger files are refused before any byte is read.
constexpr std::uint64_t kTextPreviewLimit = 5 * 1024 * 1024;

// The existing entry at `relPath`, opened beneath the workspace.
Outcome<UniqueFd> existing_entry(App& app, const Args& args) {
  auto workspace = open_workspace(app);
  if (!workspace) return Outcome<UniqueFd>::fail(workspace.error());
  return open_beneath(*workspace, args.text("relPath"));
}

Answer read_file_base64(App& app, const Args& args) {
  auto entry = existing_entry(app, args);
  if (!entry) return Answer::error(entry.error());
  auto file = open_regular_descriptor(entry->get());
  if (!file) return Answer::error(file.error());
  // Encoded straight into the answer's text: no copy of the file or of its Base64 is held beside it.
  auto text = read_base64_json_string(file->get());
  if (!text) return Answer::error(text.error());
  return Answer::success_text(*std::move(text));
}

Answer read_text_file(App& app, const Args& args) {
  auto entry = existing_entry(app, args);
  if (!entry) return Answer::error(entry.error());
  struct stat st {};
  if (fstat(entry->get(), &st) != 0) return Answer::error(last_os_error());
  if (static_cast<std::uint64_t>(st.st_size) > kTextPreviewLimit)
    return Answer::error("file too large to preview (" + std::to_string(st.st_size / (1024 * 1024)) + " MB)");
  auto bytes = read_regular_descriptor(entry->get());
  if (!bytes) return Answer::error(bytes.error());
  // Invalid UTF-8 does not fail the read; decode_utf8_lossy turns the bytes into text either way.
  return Answer::success(decode_utf8_lossy(*bytes));
}
}  // namespace

void register_read_commands(CommandTable& table) {
  table.add({"read_file_base64", {{"relPath", ArgKind::text}}, RunOn::main, read_file_base64});
  table.add({"read_text_file", {{"relPath", ArgKind::text}}, RunOn::main, read_text_file});
}
}  // namespace qv
