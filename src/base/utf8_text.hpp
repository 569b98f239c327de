#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {
// These take valid UTF-8 (base/utf8.hpp checks it). White space is every character with the Unicode White_Space property.
bool contains_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);
// The number of UTF-16 code units the text takes.
std::size_t utf16_length(std::string_view text);
// The first `count` characters (Unicode scalar values), or the whole text when it is shorter.
std::string_view first_characters(std::string_view text, std::size_t count);
}  // namespace qv
