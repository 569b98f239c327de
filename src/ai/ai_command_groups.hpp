/*
 * Declares the two registration halves that register_ai_commands calls in order.
 */
#pragma once

namespace qv {
class CommandTable;

void register_key_commands(CommandTable& table);
void register_chat_commands(CommandTable& table);
}  // namespace qv
