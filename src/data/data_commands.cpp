#include <fcntl.h>

#include "base/json_reading.hpp"
#include "base/json_writer.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "base/workspace_write.hpp"
#include "core/app.hpp"
#include "data/data_commands.hpp"
#include "data/data_folder.hpp"

namespace qv {
namespace {
Answer read_data_json(App& app, const Args& args) {
  const std::string name = args.text("name");
  if (!is_data_name(name)) return Answer::error("invalid name");
  auto workspace = data_workspace(app);
  if (!workspace) return Answer::success(json::array());
  if (!*workspace) return Answer::error(workspace->error());
  // Links are followed while they stay inside the workspace, as for every workspace file. Metadata that
  // cannot be read (above all, no file) reads as an empty list; a link that leads out is refused.
  const char* const escapes = "path escapes workspace";
  auto file = open_beneath(**workspace, data_file_path(name));
  if (!file && file.error() != escapes) return Answer::success(json::array());
  if (!file) return Answer::error(file.error());
  auto read = read_regular_descriptor(file->get());
  if (!read) return Answer::error(read.error());
  std::string bytes = *std::move(read);
  if (!is_valid_utf8(bytes)) return Answer::error("stream did not contain valid UTF-8");
  // The reader would pass over a byte-order mark; the data files allow none.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return Answer::error("parse error at line 1, column 1: syntax error while parsing value - byte-order mark not allowed");
  // A valid file is answered as its own text: the page reads the same value, and no copy of it is built.
  if (auto checked = check_json(bytes); !checked) return Answer::error(checked.error());
  return Answer::success_text(std::move(bytes));
}

Answer write_data_json(App& app, const Args& args) {
  const std::string name = args.text("name");
  if (!is_data_name(name)) return Answer::error("invalid name");
  auto workspace = data_workspace(app);
  if (!workspace) return Answer::error("no workspace folder set");
  if (!*workspace) return Answer::error(workspace->error());
  auto written = write_workspace_file(**workspace, data_file_path(name), write_json_file_text(args.value("data")));
  if (!written) return Answer::error(written.error() == "target is a folder" ? "Is a directory (os error 21)" : written.error());
  return Answer::success(nullptr);
}
}  // namespace

void register_data_commands(CommandTable& table) {
  table.add({"read_data_json", {{"name", ArgKind::text}}, RunOn::main, read_data_json});
  table.add({"write_data_json", {{"name", ArgKind::text}, {"data", ArgKind::json_value}}, RunOn::main,
             write_data_json});
}
}  // namespace qv
