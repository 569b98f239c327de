/*
 * Registers list_files, which takes no arguments, needs a workspace to be set, and answers the
 * listing as ready-made JSON text instead of a built value.
 */
#include "files/file_command_groups.hpp"
#include "files/tree_listing.hpp"
#include "files/workspace_root.hpp"
#include "core/app.hpp"

namespace qv {
void register_list_files(CommandTable& table) {
  table.add({"list_files", {}, RunOn::main, [](App& app, const Args&) {
               auto root = require_workspace(app);
               if (!root) return Answer::error(root.error());
               auto tree = list_tree_json(*root);
               if (!tree) return Answer::error(tree.error());
               return Answer::success_text(*tree);
             }});
}
}  // namespace qv
