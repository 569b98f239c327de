/*
 * Collects the file command groups behind one call, registering read, create, write, rename,
 * trash, import and listing commands in that order.
 */
#include "files/file_command_groups.hpp"
#include "files/file_commands.hpp"

namespace qv {
void register_file_commands(CommandTable& table) {
  register_read_commands(table);
  register_create_commands(table);
  register_write_text_file(table);
  register_write_file_base64(table);
  register_rename_entry(table);
  register_trash_entry(table);
  register_import_paths(table);
  register_list_files(table);
}
}  // namespace qv
