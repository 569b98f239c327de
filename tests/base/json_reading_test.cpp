/*
 * Tests find_nesting_fault, which finds the first bracket past a depth limit with its line, column
 * and the top-level key it sits under. It also tests parse_json and check_json, which must give
 * the same error text and refuse nesting deeper than 256 levels.
 */
#include <gtest/gtest.h>

#include "base/json_reading.hpp"
#include "support/outcome_error.hpp"

namespace qv {
namespace {
// nested(3) is "[[[]]]": depth opening brackets followed by as many closing ones.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReading, FindsTheFirstBracketPastTheLimitAndItsTopLevelKey) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::optional<std::size_t> line, column;
    std::optional<std::string> key;
  };
  const std::vector<Case> cases = {
      {nested(3), 3, std::nullopt, std::nullopt, std::nullopt},
      {nested(4), 3, 1, 4, std::nullopt},
      {"{\"a\": 1, \"deep\": [[[]]]}", 3, 1, 20, "deep"},
      {"{\"a\": [[[]]], \"b\": 2}", 3, 1, 9, "a"},
      {"{\"a\": {\"x\": [[]]}}", 3, 1, 14, "a"},
      {"{\"k\\u0065y\": [[[]]]}", 3, 1, 16, "key"},
      // Brackets inside strings are text, escaped quotes included.
      {"[\"[[[[\", \"\\\"[[[[\"]", 2, std::nullopt, std::nullopt, std::nullopt},
      {"[\n [\n  [[]]]]", 3, 3, 4, std::nullopt},
      {"{\"a\": \"{\", \"b\": [[[]]]}", 3, 1, 19, "b"},
  };
  for (const auto& c : cases) {
    auto fault = find_nesting_fault(c.text, c.limit);
    ASSERT_EQ(fault.has_value(), c.line.has_value()) << c.text;
    if (!fault) continue;
    EXPECT_EQ(fault->line, *c.line) << c.text;
    EXPECT_EQ(fault->column, *c.column) << c.text;
    EXPECT_EQ(fault->top_key, c.key) << c.text;
  }
}

TEST(JsonReading, ParsesOrAnswersTheReadersText) {
  struct Case {
    std::string text;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"[1, {\"a\": null}]", std::nullopt},
      {nested(256), std::nullopt},
      {nested(257), "parse error at line 1, column 257: nesting deeper than 256 levels"},
      {nested(200000), "parse error at line 1, column 257: nesting deeper than 256 levels"},
      {"[1e400]", "number overflow parsing '1e400'"},
      {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', "
           "'{', or a literal"},
      {"[1] x", "parse error at line 1, column 5: syntax error while parsing value - invalid literal; last read: '1] x'; "
                "expected end of input"},
      {"[\"\xFF\"]", "parse error at line 1, column 3: syntax error while parsing value - invalid string: ill-formed "
                     "UTF-8 byte; last read: '\"\xFF'"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_json(c.text);
    EXPECT_EQ(test::error_of(parsed), c.error) << c.text.substr(0, 40);
    // check_json must fail with exactly the same text as parse_json in every case.
    EXPECT_EQ(test::error_of(check_json(c.text)), c.error) << c.text.substr(0, 40);
    if (parsed) {
      // A successful parse must equal json::parse of the same text.
      EXPECT_EQ(*parsed, json::parse(c.text));
    }
  }
}
}  // namespace
}  // namespace qv
