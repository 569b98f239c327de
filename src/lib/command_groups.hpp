#pragma once

namespace qv {
class App;
class CommandTable;

// Each area registers its commands beside their bodies.
void register_config_commands(CommandTable& table);
void register_workspace_commands(CommandTable& table);
void register_file_commands(CommandTable& table);
void register_data_commands(CommandTable& table);
void register_pty_commands(CommandTable& table);
void register_ai_commands(CommandTable& table);

// Managed state that exists before the page can send its first command.
void manage_pty_state(App& app);
void manage_watcher_state(App& app);

// The start-up hook: loads the settings and, when a workspace is stored, admits and watches it.
void setup(App& app);
}  // namespace qv
