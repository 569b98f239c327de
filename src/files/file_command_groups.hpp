#pragma once

namespace qv {
class CommandTable;

// The file commands, each group registered beside its bodies.
void register_read_commands(CommandTable& table);
void register_create_commands(CommandTable& table);
void register_write_text_file(CommandTable& table);
void register_write_file_base64(CommandTable& table);
void register_rename_entry(CommandTable& table);
void register_trash_entry(CommandTable& table);
void register_import_paths(CommandTable& table);
void register_list_files(CommandTable& table);
}  // namespace qv
