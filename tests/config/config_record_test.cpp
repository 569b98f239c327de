/*
 * Compares config_file_text against hand-written golden files, and feeds config_from_file_text and
 * config_from_value many texts and values, checking which load and the exact message of each
 * refusal. Loaded records are compared by their written text, so two records count as equal when
 * they write the same file.
 */
#include <gtest/gtest.h>

#include "config/config_record.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
// QV_GOLDEN_DIR is a macro set at build time naming the folder that holds the golden files.
std::string golden(const std::string& name) { return test::read_file(std::string(QV_GOLDEN_DIR) + "/" + name); }

// The record that golden/full.json holds.
Config full_record() {
  // Every field differs from its default, with a repeated chapter, icons of several JSON kinds,
  // non-ASCII keys and a theme full of characters that need escaping, so the golden file pins both
  // order and escaping.
  Config c;
  c.schema_version = 7;
  c.workspace_dir = "/home/ana/Études/Quorvella";
  c.setup_complete = true;
  c.tutorial_complete = true;
  c.tutorial_chapters_seen = {"intro", "intro"};
  c.folder_icons = {{"Zoology", 3}, {"Ärger", json::parse("[1, 2.5, {}]")}, {"Biology", {{"value", "🧬"}, {"kind", "emoji"}}}};
  c.theme = "say \"hi\"\\tab\there\x01/ok";
  c.terminal_enabled = false;
  c.terminal_notice_seen = true;
  c.arcade_game = "snake";
  c.arcade_skin = "mint";
  c.last_seen_version = "0.4.1";
  c.ai_choice = "free";
  c.ai_order = {"groq", "mistral"};
  return c;
}

TEST(ConfigFileText, MatchesTheHandWrittenFiles) {
  EXPECT_EQ(config_file_text(config_default()), golden("defaults.json"));
  EXPECT_EQ(config_file_text(full_record()), golden("full.json"));
}

// Defaults with one change applied, for building expected records inline.
Config with(std::function<void(Config&)> change) {
  Config c = config_default();
  change(c);
  return c;
}

TEST(ConfigFileText, ReadsEachKindOfFile) {
  // An empty optional marks a case that must fail to load.
  const std::optional<Config> unreadable;
  struct Case {
    const char* what;
    std::string text;
    std::optional<Config> expected;
  };
  // An array is read by position in field order, so [1, "D:/w", true] sets the schema version,
  // workspace and setupComplete, and fifteen values are one more than the fourteen fields. A
  // repeated unknown key or icon is allowed, the icon keeping its last value, but a repeated known
  // key fails; the version must be a whole number from 0 to 4294967295, and 1.0 is refused as a
  // float.
  const std::vector<Case> cases = {
      {"defaults file", golden("defaults.json"), config_default()},
      {"full file", golden("full.json"), full_record()},
      {"empty object", "{}", config_default()},
      {"empty array", "[]", config_default()},
      {"JSON white space around", " \t\r\n{}\n\t ", config_default()},
      {"unknown key skipped", R"({"foo": {"deep": [1, 2]}, "theme": "dark"})",
       with([](Config& c) { c.theme = "dark"; })},
      {"unknown key twice", R"({"foo": 1, "foo": 2})", config_default()},
      {"array form, short", R"([1, "D:/w", true])", with([](Config& c) {
         c.workspace_dir = "D:/w";
         c.setup_complete = true;
       })},
      {"array form, null for an optional text", R"([3, null])", with([](Config& c) { c.schema_version = 3; })},
      {"largest schema version", R"({"schemaVersion": 4294967295})",
       with([](Config& c) { c.schema_version = 4294967295u; })},
      {"duplicate icon keeps the last", R"({"folderIcons": {"a": 1, "a": 2}})",
       with([](Config& c) { c.folder_icons = {{"a", 2}}; })},
      {"duplicate known key", R"({"theme": "a", "theme": "b"})", unreadable},
      {"null for a text", R"({"theme": null})", unreadable},
      {"null for a boolean", R"({"setupComplete": null})", unreadable},
      {"negative schema version", R"({"schemaVersion": -1})", unreadable},
      {"fractional schema version", R"({"schemaVersion": 1.5})", unreadable},
      {"whole-valued float schema version", R"({"schemaVersion": 1.0})", unreadable},
      {"schema version beyond 32 bits", R"({"schemaVersion": 4294967296})", unreadable},
      {"array form with null schema version", "[null]", unreadable},
      {"array form, fifteen values",
       R"([1, null, false, false, [], {}, "light", true, false, "climb", "press", null, null, [], 0])", unreadable},
      {"number in a text list", R"({"aiOrder": ["groq", 1]})", unreadable},
      {"icons not a map", R"({"folderIcons": []})", unreadable},
      {"number for an optional text", R"({"aiChoice": 5})", unreadable},
      {"string for a boolean", R"({"terminalEnabled": "true"})", unreadable},
      {"byte-order mark", "\xEF\xBB\xBF{}", unreadable},
      {"invalid UTF-8 in a string", "{\"theme\": \"caf\xE9\"}", unreadable},
      {"top-level string", R"("light")", unreadable},
      {"top-level number", "1", unreadable},
      {"empty file", "", unreadable},
      {"trailing text", "{} x", unreadable},
      {"comment", "/* settings */ {}", unreadable},
      {"cut short", R"({"theme": "da)", unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = config_from_file_text(c.text);
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      // Records are compared through the text they write.
      EXPECT_EQ(config_file_text(*read), config_file_text(*c.expected));
    }
  }
}

TEST(ConfigFromValue, NamesWhatWasExpected) {
  struct Case {
    json value;
    const char* error;
  };
  // Each message names the JSON kind found with its value and what was expected; a negative
  // integer is an invalid value, while a float is an invalid type.
  const std::vector<Case> cases = {
      {{{"theme", nullptr}}, "invalid type: null, expected a string"},
      {{{"setupComplete", 1}}, "invalid type: integer `1`, expected a boolean"},
      {{{"schemaVersion", -1}}, "invalid value: integer `-1`, expected u32"},
      {{{"schemaVersion", 1.5}}, "invalid type: floating point `1.5`, expected u32"},
      {{{"aiOrder", {"a", true}}}, "invalid type: boolean `true`, expected a string"},
      {{{"folderIcons", "x"}}, "invalid type: string \"x\", expected a map"},
      {"text", "invalid type: string \"text\", expected struct Config"},
  };
  for (const auto& c : cases) {
    auto read = config_from_value(c.value);
    ASSERT_FALSE(read) << c.value.dump();
    EXPECT_EQ(read.error(), c.error);
  }
}
}  // namespace
}  // namespace qv
