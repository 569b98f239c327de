#pragma once
#include <string>

#include "base/json.hpp"
#include "core/dispatcher.hpp"

namespace qv {
class App;
class ShellServices;

// Runs a "plugin:{group}|{command}" request from the page: checks the page permissions, then runs the
// command of the shell's table (`shell_commands(app)`), which checks the opener's scopes and answers from
// the shell's own data or through `services`.
void run_shell_command(App& app, ShellServices& services, const std::string& name, const json& args,
                       Respond respond);
// The whole road of a page request: shell commands, then the command table, else "Command {name} not found".
void handle_page_request(App& app, ShellServices& services, Request request);
}  // namespace qv
