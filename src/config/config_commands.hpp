#pragma once

namespace qv {
class CommandTable;

// get_config, patch_config, set_folder_icon, is_dev and dev_reset.
void register_config_commands(CommandTable& table);
}  // namespace qv
