#pragma once

namespace qv {
class CommandTable;

// study_generate.
void register_study_commands(CommandTable& table);
}  // namespace qv
