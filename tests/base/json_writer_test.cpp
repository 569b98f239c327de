/*
 * Pins the exact text write_json_file_text produces: two-space indents, empty containers on one
 * line, keys sorted for json but kept in insertion order for ordered_json.
 */
#include <gtest/gtest.h>

#include "base/json_writer.hpp"

namespace qv {
namespace {
TEST(JsonWriter, LaysOutValuesLikeTheProgramsFiles) {
  struct Case {
    std::string input;  // parsed, then written
    std::string written;
  };
  // Keys sort by their bytes, so "A" comes before "z" and the multi-byte "é" comes last. 1e300 is
  // written as 1e+300, control characters below 0x20 become escapes, and 0x7f and non-ASCII text
  // stay raw.
  const std::vector<Case> cases = {
      {"[]", "[]"},
      {"{}", "{}"},
      {"null", "null"},
      {R"({"id": "1", "title": "T", "date": "", "course": "", "type": "exam", "notes": "", "todoId": "2"})",
       "{\n  \"course\": \"\",\n  \"date\": \"\",\n  \"id\": \"1\",\n  \"notes\": \"\",\n  \"title\": \"T\",\n"
       "  \"todoId\": \"2\",\n  \"type\": \"exam\"\n}"},
      {R"([{"b": [], "a": {}}, [1, [true, null]]])",
       "[\n  {\n    \"a\": {},\n    \"b\": []\n  },\n  [\n    1,\n    [\n      true,\n      null\n    ]\n  ]\n]"},
      {R"({"é": 1, "z": 2, "A": 3})", "{\n  \"A\": 3,\n  \"z\": 2,\n  \"é\": 1\n}"},
      {R"([0, -7, 18446744073709551615, 2.5, 0.1, 1e300, -0.5])",
       "[\n  0,\n  -7,\n  18446744073709551615,\n  2.5,\n  0.1,\n  1e+300,\n  -0.5\n]"},
      {R"(["\"\\/\b\t\n\f\r\u0000\u001f\u007f é 🧬"])",
       "[\n  \"\\\"\\\\/\\b\\t\\n\\f\\r\\u0000\\u001f\x7f é 🧬\"\n]"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_json_file_text(json::parse(c.input)), c.written) << c.input;
}

TEST(JsonWriter, OrderedValuesKeepTheirOrder) {
  // ordered_json keeps insertion order, so zeta stays ahead of alpha.
  ordered_json record = ordered_json::object();
  record["zeta"] = 1;
  record["alpha"] = ordered_json::array();
  EXPECT_EQ(write_json_file_text(record), "{\n  \"zeta\": 1,\n  \"alpha\": []\n}");
}
}  // namespace
}  // namespace qv
