#pragma once
#include <functional>
#include <string>

#include "base/json.hpp"
#include "core/dispatcher.hpp"
#include "core/named_table.hpp"

namespace qv {
class App;
class ShellServices;

// One "plugin:{group}|{command}" command: answers through `respond`, at once or later.
using ShellCommand = std::function<void(App& app, ShellServices& services, const json& args, Respond respond)>;

// The shell's page commands by full name: the host's own and those the app or a shell adds (the updater's).
class ShellCommandTable : public NamedTable<ShellCommand> {};

// The table as managed state, registered with the host's own commands by `prepare_app`.
void manage_shell_commands(App& app);
ShellCommandTable& shell_commands(App& app);
}  // namespace qv
