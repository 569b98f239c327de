#pragma once
#include <filesystem>

#include "base/child_environment.hpp"
#include "pty/pty_session.hpp"

namespace qv {
// This program's environment for a terminal shell: without the withheld names, with COLORTERM, TERM and
// FORCE_COLOR set, and a UTF-8 locale where none is set.
ChildEnvironment terminal_environment(ChildEnvironment environment);

// The shell of every session: the login shell, started as a login shell in `workspace`.
SessionCommand terminal_shell_command(const std::filesystem::path& workspace);
}  // namespace qv
