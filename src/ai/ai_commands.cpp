/*
 * Registers every assistant command by running the key registration, then the chat registration.
 */
#include "ai/ai_command_groups.hpp"

#include "ai/ai_commands.hpp"

namespace qv {
void register_ai_commands(CommandTable& table) {
  register_key_commands(table);
  register_chat_commands(table);
}
}  // namespace qv
