#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// How deep JSON that the program did not write may nest. Copying, comparing and writing a value recurse
// once per level, so deeper input is refused while it is read, before any value is built.
inline constexpr std::size_t kJsonNestingLimit = 256;

// Where a text first nests deeper than `limit`: the line and column (in bytes, from 1) of the bracket
// past the limit, and the key of the top-level member it lies in when the text is an object.
struct NestingFault {
  std::size_t line = 1;
  std::size_t column = 1;
  std::optional<std::string> top_key;
};

// Scans `text` without parsing it; nothing when it stays within `limit`. Exact for well-formed JSON.
std::optional<NestingFault> find_nesting_fault(std::string_view text, std::size_t limit = kJsonNestingLimit);

// "parse error at line 1, column 257: nesting deeper than 256 levels"
std::string nesting_fault_text(const NestingFault& fault, std::size_t limit = kJsonNestingLimit);

// The reader's own text for a failure, without its "[json.exception.…] " prefix; it names the line and
// the column where it has them.
std::string json_error_text(const json::exception& error);

// One JSON value from `text`, nesting at most `limit` deep. Fails with the reader's text (any failure of
// the reader, a number out of range included) or the nesting fault's.
Outcome<json> parse_json(std::string_view text, std::size_t limit = kJsonNestingLimit);

// The same checks without building the value: for text that is passed on as it is.
Outcome<void> check_json(std::string_view text, std::size_t limit = kJsonNestingLimit);
}  // namespace qv
