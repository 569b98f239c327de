#pragma once

namespace qv {
class CommandTable;

// The key commands, ai_chat and ai_cancel.
void register_ai_commands(CommandTable& table);
}  // namespace qv
