/*
 * Defines the JSON forms of the settings record through one table of fourteen Field entries, each
 * pairing a key with a typed reader and a writer for one Config member. config_to_value walks the
 * table in order to build the record-ordered object. config_from_value fills a default record from
 * an object by key or from an array by position. config_from_file_text adds the file's stricter
 * rules before reading: no byte-order mark, valid UTF-8, a nesting limit and no known top-level
 * key twice.
 */
#include "config/config_record.hpp"

#include <array>
#include <functional>
#include <set>

#include "base/json_mismatch.hpp"
#include "base/json_reading.hpp"
#include "base/json_writer.hpp"
#include "base/utf8.hpp"

namespace qv {
namespace {
// Each reader checks the JSON kind only and fails with invalid_type_text naming the expected kind;
// nothing is converted, so the number 1 is no boolean.
Outcome<std::string> read_text(const json& v) {
  if (!v.is_string()) return Outcome<std::string>::fail(invalid_type_text(v, "a string"));
  return Outcome<std::string>::ok(v.get<std::string>());
}

Outcome<std::optional<std::string>> read_optional_text(const json& v) {
  using Read = Outcome<std::optional<std::string>>;
  if (v.is_null()) return Read::ok(std::nullopt);
  auto text = read_text(v);
  if (!text) return Read::fail(text.error());
  return Read::ok(*std::move(text));
}

Outcome<bool> read_bool(const json& v) {
  if (!v.is_boolean()) return Outcome<bool>::fail(invalid_type_text(v, "a boolean"));
  return Outcome<bool>::ok(v.get<bool>());
}

Outcome<std::vector<std::string>> read_text_list(const json& v) {
  using Read = Outcome<std::vector<std::string>>;
  if (!v.is_array()) return Read::fail(invalid_type_text(v, "a sequence"));
  std::vector<std::string> items;
  for (const auto& item : v) {
    if (!item.is_string()) return Read::fail(invalid_type_text(item, "a string"));
    items.push_back(item.get<std::string>());
  }
  return Read::ok(std::move(items));
}

Outcome<std::map<std::string, json>> read_icons(const json& v) {
  using Read = Outcome<std::map<std::string, json>>;
  if (!v.is_object()) return Read::fail(invalid_type_text(v, "a map"));
  return Read::ok(v.get<std::map<std::string, json>>());
}

// The value reaches get only after check_unsigned_integer has accepted it against the 0xFFFFFFFF
// limit.
Outcome<std::uint32_t> read_u32(const json& v) {
  if (auto fits = check_unsigned_integer(v, 0xFFFFFFFFull, "u32"); !fits)
    return Outcome<std::uint32_t>::fail(fits.error());
  return Outcome<std::uint32_t>::ok(v.get<std::uint32_t>());
}

struct Field {
  const char* key;
  // Reads the member from `v` into the record; the record is left as it was on failure.
  std::function<Outcome<void>(const json&, Config&)> read;
  std::function<ordered_json(const Config&)> write;
};

// Builds a table entry from a member pointer. The reader assigns only on success. The writer picks
// a form by the member's type: an empty optional writes null, the icon map is copied key by key
// into ordered_json in the map's byte order, and any other type converts directly.
template <class T>
Field field(const char* key, T Config::*member, Outcome<T> (*read)(const json&)) {
  return {key,
          [member, read](const json& v, Config& c) {
            auto value = read(v);
            if (!value) return Outcome<void>::fail(value.error());
            c.*member = *std::move(value);
            return Outcome<void>::ok();
          },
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

// Built once on first use; this order is the record order of the object written and of the array
// read. A new member means changing the count 14 here and in the length message of
// config_from_value.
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

Outcome<Config> config_from_value(const json& value) {
  using Read = Outcome<Config>;
  // Starting from the defaults means a member the input omits keeps its default; reading stops at
  // the first bad member.
  Config config = config_default();
  if (value.is_object()) {
    for (const auto& [key, member] : value.items())
      if (const Field* f = find_field(key))
        if (auto read = f->read(member, config); !read) return Read::fail(read.error());
  } else if (value.is_array()) {
    // Positional form: element i fills field i, so [2, "/w"] sets schemaVersion 2 and workspaceDir
    // "/w" and leaves the rest at their defaults, while 15 elements fail.
    if (value.size() > fields().size())
      return Read::fail("invalid length " + std::to_string(value.size()) + ", expected at most 14 elements");
    for (std::size_t i = 0; i < value.size(); ++i)
      if (auto read = fields()[i].read(value[i], config); !read) return Read::fail(read.error());
  } else {
    return Read::fail(invalid_type_text(value, "struct Config"));
  }
  return Read::ok(std::move(config));
}

std::optional<Config> config_from_file_text(std::string_view text) {
  // The reader would skip a byte-order mark and keep the last of two equal keys; the file allows neither.
  if (text.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(text)) return std::nullopt;
  // set_folder_icon stores a request's value one level deeper than the request held it.
  if (find_nesting_fault(text, kJsonNestingLimit + 1)) return std::nullopt;
  // Tracks the record's keys at the top level only; an unknown key may repeat without failing.
  std::set<std::string> seen;
  bool repeated = false;
  auto watch_keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (find_field(key) && !seen.insert(key).second) repeated = true;
    }
    return true;
  };
  json value;
  try {
    // With exceptions off (the last argument), bad syntax or trailing text gives a discarded value
    // instead of throwing; the catch covers what may still throw.
    value = json::parse(text.begin(), text.end(), watch_keys, false);
  } catch (const json::exception&) {
    return std::nullopt;
  }
  if (value.is_discarded() || repeated) return std::nullopt;
  auto config = config_from_value(value);
  if (!config) return std::nullopt;
  return *std::move(config);
}

std::string config_answer_text(const Config& config) {
  // Indent -1 gives compact text; the replace handler puts U+FFFD for invalid UTF-8 in a string
  // instead of throwing, so an answer is always produced.
  return config_to_value(config).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string config_file_text(const Config& config) { return write_json_file_text(config_to_value(config)); }
}  // namespace qv
