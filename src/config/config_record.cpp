#include "config/config_record.hpp"

#include <array>
#include <functional>
#include <set>

#include "base/json_mismatch.hpp"
#include "base/json_writer.hpp"
#include "base/utf8.hpp"

namespace qv {
namespace {
using Problem = std::optional<std::string>;

Problem read_text(const json& v, std::string& out) {
  if (!v.is_string()) return invalid_type_text(v, "a string");
  out = v.get<std::string>();
  return std::nullopt;
}

Problem read_optional_text(const json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  std::string text;
  if (auto problem = read_text(v, text)) return problem;
  out = std::move(text);
  return std::nullopt;
}

Problem read_bool(const json& v, bool& out) {
  if (!v.is_boolean()) return invalid_type_text(v, "a boolean");
  out = v.get<bool>();
  return std::nullopt;
}

Problem read_text_list(const json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return invalid_type_text(v, "a sequence");
  std::vector<std::string> items;
  for (const auto& item : v) {
    if (!item.is_string()) return invalid_type_text(item, "a string");
    items.push_back(item.get<std::string>());
  }
  out = std::move(items);
  return std::nullopt;
}

Problem read_icons(const json& v, std::map<std::string, json>& out) {
  if (!v.is_object()) return invalid_type_text(v, "a map");
  out = v.get<std::map<std::string, json>>();
  return std::nullopt;
}

Problem read_u32(const json& v, std::uint32_t& out) {
  if (auto fits = check_unsigned_integer(v, 0xFFFFFFFFull, "u32"); !fits) return fits.error();
  out = v.get<std::uint32_t>();
  return std::nullopt;
}

struct Field {
  const char* key;
  std::function<Problem(const json&, Config&)> read;
  std::function<ordered_json(const Config&)> write;
};

template <class T>
Field field(const char* key, T Config::*member, Problem (*read)(const json&, T&)) {
  return {key, [member, read](const json& v, Config& c) { return read(v, c.*member); },
          [member](const Config& c) -> ordered_json {
            if constexpr (std::is_same_v<T, std::optional<std::string>>) {
              if (!(c.*member)) return nullptr;
              return *(c.*member);
            } else if constexpr (std::is_same_v<T, std::map<std::string, json>>) {
              ordered_json icons = ordered_json::object();
              for (const auto& [path, icon] : c.*member) icons[path] = ordered_json(icon);
              return icons;
            } else {
              return c.*member;
            }
          }};
}

const std::array<Field, 14>& fields() {
  static const std::array<Field, 14> table{
      field("schemaVersion", &Config::schema_version, read_u32),
      field("workspaceDir", &Config::workspace_dir, read_optional_text),
      field("setupComplete", &Config::setup_complete, read_bool),
      field("tutorialComplete", &Config::tutorial_complete, read_bool),
      field("tutorialChaptersSeen", &Config::tutorial_chapters_seen, read_text_list),
      field("folderIcons", &Config::folder_icons, read_icons),
      field("theme", &Config::theme, read_text),
      field("terminalEnabled", &Config::terminal_enabled, read_bool),
      field("terminalNoticeSeen", &Config::terminal_notice_seen, read_bool),
      field("arcadeGame", &Config::arcade_game, read_text),
      field("arcadeSkin", &Config::arcade_skin, read_text),
      field("lastSeenVersion", &Config::last_seen_version, read_optional_text),
      field("aiChoice", &Config::ai_choice, read_optional_text),
      field("aiOrder", &Config::ai_order, read_text_list),
  };
  return table;
}

const Field* find_field(const std::string& key) {
  for (const auto& f : fields())
    if (key == f.key) return &f;
  return nullptr;
}
}  // namespace

Config config_default() { return Config{}; }

ordered_json config_to_value(const Config& config) {
  ordered_json value = ordered_json::object();
  for (const auto& f : fields()) value[f.key] = f.write(config);
  return value;
}

std::optional<std::string> config_from_value(const json& value, Config& out) {
  Config config = config_default();
  if (value.is_object()) {
    for (const auto& [key, member] : value.items())
      if (const Field* f = find_field(key))
        if (auto problem = f->read(member, config)) return problem;
  } else if (value.is_array()) {
    if (value.size() > fields().size())
      return "invalid length " + std::to_string(value.size()) + ", expected at most 14 elements";
    for (std::size_t i = 0; i < value.size(); ++i)
      if (auto problem = fields()[i].read(value[i], config)) return problem;
  } else {
    return invalid_type_text(value, "struct Config");
  }
  out = std::move(config);
  return std::nullopt;
}

std::optional<Config> config_from_file_text(std::string_view text) {
  // The reader would skip a byte-order mark and keep the last of two equal keys; the file allows neither.
  if (text.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(text)) return std::nullopt;
  std::set<std::string> seen;
  bool repeated = false;
  auto watch_keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (find_field(key) && !seen.insert(key).second) repeated = true;
    }
    return true;
  };
  json value = json::parse(text.begin(), text.end(), watch_keys, false);
  if (value.is_discarded() || repeated) return std::nullopt;
  Config config;
  if (config_from_value(value, config)) return std::nullopt;
  return config;
}

std::string config_answer_text(const Config& config) {
  return config_to_value(config).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string config_file_text(const Config& config) { return write_json_file_text(config_to_value(config)); }
}  // namespace qv
