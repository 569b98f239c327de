#pragma once
#include <functional>
#include <string>

#include "base/json.hpp"
#include "base/outcome.hpp"
#include "core/dispatcher.hpp"

namespace qv {
class App;

// What only a desktop (or the test host's stand-ins) can do for the shell's page commands.
class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // Hands one URL or path to the system's default handler.
  virtual Outcome<void> open_with_system(const std::string& target) = 0;
  // Shows the folder holding `path` with the item selected.
  virtual Outcome<void> reveal_in_folder(const std::string& path) = 0;
  // The native picker; `done` gets a path, a list of paths, null when cancelled, or an error text (a
  // picked name that is not UTF-8). Answers later.
  virtual void pick(const json& options, std::function<void(Outcome<json>)> done) = 0;
  virtual void focus_main_window() = 0;
  virtual void restart() = 0;
};

// Runs a "plugin:{group}|{command}" request from the page: checks the page permissions, then runs the
// command of the shell's table (`shell_commands(app)`), which checks the opener's scopes and answers from
// the shell's own data or through `services`.
void run_shell_command(App& app, ShellServices& services, const std::string& name, const json& args,
                       Respond respond);
// The whole road of a page request: shell commands, then the command table, else "Command {name} not found".
void handle_page_request(App& app, ShellServices& services, Request request);
}  // namespace qv
