#include <fcntl.h>
#include <sys/stat.h>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/json_reading.hpp"
#include "base/json_writer.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "core/app.hpp"
#include "data/data_commands.hpp"
#include "data/data_folder.hpp"

namespace qv {
namespace {
std::string file_name(const std::string& name) { return name + ".json"; }

Answer read_data_json(App& app, const Args& args) {
  const std::string name = args.text("name");
  if (!is_data_name(name)) return Answer::error("invalid name");
  auto folder = data_dir(app);
  if (!folder) return Answer::success(json::array());
  const auto path = *folder / file_name(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Answer::success(json::array());
  auto read = read_regular_file(path);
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
  auto folder = data_dir(app);
  if (!folder) return Answer::error("no workspace folder set");
  auto opened = open_folder(*folder);
  if (!opened) return Answer::error(opened.error());
  const int folder_fd = opened->get();
  // Only a regular file (or nothing) is replaced; a folder answers its own error from the rename.
  struct stat st {};
  if (fstatat(folder_fd, file_name(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
      !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
    return Answer::error("not a regular file");
  auto written = write_atomically_at(folder_fd, file_name(name), write_json_file_text(args.value("data")));
  if (!written) return Answer::error(written.error());
  return Answer::success(nullptr);
}
}  // namespace

void register_data_commands(CommandTable& table) {
  table.add({"read_data_json", {{"name", ArgKind::text}}, RunOn::main, read_data_json});
  table.add({"write_data_json", {{"name", ArgKind::text}, {"data", ArgKind::json_value}}, RunOn::main,
             write_data_json});
}
}  // namespace qv
