#include "host/pick_options.hpp"

namespace qv {
namespace {
std::optional<std::string> read_filters(const json& list, std::vector<FileFilter>& out) {
  if (!list.is_array()) return "filters must be a list";
  for (const auto& item : list) {
    if (!item.is_object() || !item.value("name", json()).is_string() || !item.value("extensions", json()).is_array())
      return "each filter needs a name and a list of extensions";
    FileFilter filter{item["name"].get<std::string>(), {}};
    for (const auto& ext : item["extensions"]) {
      if (!ext.is_string()) return "filter extensions must be texts";
      filter.extensions.push_back(ext.get<std::string>());
    }
    out.push_back(std::move(filter));
  }
  return std::nullopt;
}

std::optional<std::string> read_flag(const json& options, const char* key, bool& out) {
  const json& value = options.value(key, json());
  if (value.is_null()) return std::nullopt;
  if (!value.is_boolean()) return std::string(key) + " must be true or false";
  out = value.get<bool>();
  return std::nullopt;
}

std::optional<std::string> read_text(const json& options, const char* key, std::optional<std::string>& out) {
  const json& value = options.value(key, json());
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return std::string(key) + " must be a text";
  out = value.get<std::string>();
  return std::nullopt;
}
}  // namespace

std::optional<std::string> read_pick_options(const json& options, PickOptions& out) {
  if (options.is_null()) return std::nullopt;
  if (!options.is_object()) return "invalid dialog options: expected an object";
  std::optional<std::string> title;
  for (auto problem : {read_flag(options, "directory", out.directory), read_flag(options, "multiple", out.multiple),
                       read_text(options, "title", title), read_text(options, "defaultPath", out.default_path)})
    if (problem) return "invalid dialog options: " + *problem;
  if (title) out.title = *title;
  if (options.contains("filters") && !options["filters"].is_null())
    if (auto problem = read_filters(options["filters"], out.filters)) return "invalid dialog options: " + *problem;
  return std::nullopt;
}

json pick_answer(const PickOptions& options, const std::vector<std::string>& paths) {
  if (paths.empty()) return nullptr;
  return options.multiple ? json(paths) : json(paths.front());
}
}  // namespace qv
