#pragma once

namespace qv {
class CommandTable;

// read_data_json and write_data_json.
void register_data_commands(CommandTable& table);
}  // namespace qv
