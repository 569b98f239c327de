#pragma once

namespace qv {
class CommandTable;

// The workspace file commands and list_files.
void register_file_commands(CommandTable& table);
}  // namespace qv
