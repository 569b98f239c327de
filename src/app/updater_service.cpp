/*
 * Installs the updater as managed state and adds a "plugin:updater|" shell command for each
 * updater command name.
 */
#include "app/updater_service.hpp"

#include <memory>

#include "core/app.hpp"
#include "host/shell_command_table.hpp"

namespace qv {
void manage_updater(App& app, UpdaterSettings settings) {
  Updater& updater = app.state.manage(std::make_shared<Updater>(std::move(settings)));
  for (const std::string& command : updater_commands())
    shell_commands(app).add("plugin:updater|" + command,
                            [&updater, command](App& a, ShellServices&, const json& args, Respond respond) {
                              // command is copied into the lambda, so it does not depend on the
                              // lifetime of the list being iterated.
                              run_updater_command(a, updater, command, args, std::move(respond));
                            });
}
}  // namespace qv
