/*
 * Registers the settings commands, all run on the main thread. Each body takes the ConfigState
 * lock and works on the record in place. The changing ones save it with save_config, and every
 * body answers the whole record as JSON text.
 */
#include "config/config_commands.hpp"
#include "config/config_file.hpp"
#include "config/config_state.hpp"
#include "core/app.hpp"

namespace qv {
namespace {
// Sent as text so the page receives the keys in record order.
Answer record_answer(const Config& config) { return Answer::success_text(config_answer_text(config)); }

Answer get_config(App& app, const Args&) {
  ConfigState& state = app.state.get<ConfigState>();
  std::lock_guard lock(state.mutex);
  return record_answer(state.record);
}

// A shallow merge: each member of an object patch replaces the record's member of that key whole.
Answer patch_config(App& app, const Args& args) {
  const json& patch = args.value("patch");
  ConfigState& state = app.state.get<ConfigState>();
  std::lock_guard lock(state.mutex);
  // The merge goes through the value form so that config_from_value checks every member's type; a
  // wrong-typed member fails the patch before the record is assigned, leaving it as it was.
  json merged = json(config_to_value(state.record));
  // For example, {"theme":"dark"} changes only theme, while {"folderIcons":{}} drops every icon; a
  // patch that is no object leaves the merge unchanged.
  if (patch.is_object())
    for (const auto& [key, value] : patch.items()) merged[key] = value;
  auto updated = config_from_value(merged);
  if (!updated) return Answer::error(updated.error());
  state.record = *std::move(updated);
  if (auto saved = save_config(state.record); !saved) return Answer::error(saved.error());
  return record_answer(state.record);
}

Answer set_folder_icon(App& app, const Args& args) {
  const std::string rel_path = args.text("relPath");
  const json& icon = args.value("icon");
  ConfigState& state = app.state.get<ConfigState>();
  std::lock_guard lock(state.mutex);
  // icon is optional_json and Args::value gives null for an absent key, so an omitted icon and an
  // explicit null both remove the entry.
  if (icon.is_null())
    state.record.folder_icons.erase(rel_path);
  else
    state.record.folder_icons[rel_path] = icon;
  if (auto saved = save_config(state.record); !saved) return Answer::error(saved.error());
  return record_answer(state.record);
}
}  // namespace

void register_config_commands(CommandTable& table) {
  table.add({"get_config", {}, RunOn::main, get_config});
  table.add({"patch_config", {{"patch", ArgKind::json_value}}, RunOn::main, patch_config});
  table.add({"set_folder_icon",
             {{"relPath", ArgKind::text}, {"icon", ArgKind::optional_json}},
             RunOn::main,
             set_folder_icon});
  // Both answers are fixed: is_dev is always false and dev_reset always refuses.
  table.add({"is_dev", {}, RunOn::main, [](App&, const Args&) { return Answer::success(false); }});
  table.add({"dev_reset", {}, RunOn::main, [](App&, const Args&) { return Answer::error("dev builds only"); }});
}
}  // namespace qv
