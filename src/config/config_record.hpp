#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// The settings record. Field order is the record order of every JSON form.
struct Config {
  std::uint32_t schema_version = 1;
  std::optional<std::string> workspace_dir;
  bool setup_complete = false;
  bool tutorial_complete = false;
  std::vector<std::string> tutorial_chapters_seen;
  std::map<std::string, json> folder_icons;  // std::string orders by bytes
  std::string theme = "light";
  bool terminal_enabled = true;
  bool terminal_notice_seen = false;
  std::string arcade_game = "climb";
  std::string arcade_skin = "press";
  std::optional<std::string> last_seen_version;
  std::optional<std::string> ai_choice;
  std::vector<std::string> ai_order;

  bool operator==(const Config&) const = default;
};

Config config_default();

// The fourteen keys in record order.
ordered_json config_to_value(const Config& config);

// Reads a record from an object (unknown keys skipped, missing keys defaulted) or an array (values in
// record order, at most fourteen). Fails with the reader's failure text.
Outcome<Config> config_from_value(const json& value);

// The file form: valid UTF-8, no byte-order mark, JSON white space only around the value, no known key
// twice. Nothing when the text is no valid record.
std::optional<Config> config_from_file_text(std::string_view text);

// The record as a command answers it: compact JSON text in record order.
std::string config_answer_text(const Config& config);

// The file's bytes: the record in record order in the project's JSON layout.
std::string config_file_text(const Config& config);
}  // namespace qv
