#pragma once
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace qv {
// The layout of every JSON file the program writes: two spaces per level, each member or element on its
// own line, `": "` after a key, "[]" and "{}" for empty containers, no line break after the last bracket.
// Strings escape only the quote, the backslash and U+0000 to U+001F (\b \t \n \f \r, else \u00xx); all
// other characters are written as UTF-8. Integers stay integers; other numbers take their shortest
// round-trip form. A `json` object writes its keys in byte order, an `ordered_json` in insertion order.
std::string write_json_file_text(const json& value);
std::string write_json_file_text(const ordered_json& value);

// The compact JSON text that answers and events carry. A string that is not valid UTF-8 (a name the file
// system gave) has each bad sequence replaced by U+FFFD instead of failing.
std::string write_json_text(const json& value);

// Appends `text` (well-formed UTF-8) as a JSON string escaped the same way, for answers written straight
// to text.
void append_json_string(std::string& out, std::string_view text);
}  // namespace qv
