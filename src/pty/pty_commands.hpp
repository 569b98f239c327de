#pragma once

namespace qv {
class CommandTable;

// pty_spawn, pty_write, pty_resize and pty_close.
void register_pty_commands(CommandTable& table);
}  // namespace qv
