#include <sys/stat.h>

#include "base/base64_file.hpp"
#include "base/os_error.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
constexpr std::uint64_t kTextPreviewLimit = 5 * 1024 * 1024;

Outcome<std::string> existing_entry(App& app, const Args& args) {
  auto root = require_workspace(app);
  if (!root) return root;
  return resolve_in_workspace(*root, args.text("relPath"), true);
}

Answer read_file_base64(App& app, const Args& args) {
  auto path = existing_entry(app, args);
  if (!path) return Answer::error(path.error());
  auto file = open_regular_file(*path);
  if (!file) return Answer::error(file.error());
  // Encoded straight into the answer's text: no copy of the file or of its Base64 is held beside it.
  auto text = read_base64_json_string(file->get());
  if (!text) return Answer::error(text.error());
  return Answer::success_text(*std::move(text));
}

Answer read_text_file(App& app, const Args& args) {
  auto path = existing_entry(app, args);
  if (!path) return Answer::error(path.error());
  struct stat st {};
  if (stat(path->c_str(), &st) != 0) return Answer::error(last_os_error());
  if (static_cast<std::uint64_t>(st.st_size) > kTextPreviewLimit)
    return Answer::error("file too large to preview (" + std::to_string(st.st_size / (1024 * 1024)) + " MB)");
  auto bytes = read_regular_file(*path);
  if (!bytes) return Answer::error(bytes.error());
  return Answer::success(decode_utf8_lossy(*bytes));
}
}  // namespace

void register_read_commands(CommandTable& table) {
  table.add({"read_file_base64", {{"relPath", ArgKind::text}}, RunOn::main, read_file_base64});
  table.add({"read_text_file", {{"relPath", ArgKind::text}}, RunOn::main, read_text_file});
}
}  // namespace qv
