/*
 * UTF-8 helpers: a strict validator, plus white-space tests, trimming, UTF-16 length and a prefix
 * by character count. All but the validator decode through next_scalar and assume their input is
 * valid UTF-8. White space means the Unicode White_Space set.
 */
#include "ai/utf8_text.hpp"

#include <cstdint>

namespace qv {
namespace {
// Length of the sequence that begins with `lead`, by its bit pattern (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Decodes the scalar at `i` of valid UTF-8 and moves `i` past it.
char32_t next_scalar(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = sequence_length(lead);
  // For a multi-byte lead, 0x7F >> n masks off the length prefix: n=2 keeps 5 bits, n=3 keeps 4
  // and n=4 keeps 3.
  char32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += n;
  return c;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}
}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    char32_t min = 0;
    // C0 and C1 are refused because they could only encode overlong two-byte forms, and F5 and
    // above would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, min = 0x80;
    else if ((lead & 0xF0) == 0xE0) n = 3, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, min = 0x10000;
    else return false;
    if (i + n > text.size()) return false;
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms through min (E0 80 80 decodes to 0, below 0x800), values past
    // U+10FFFF, and UTF-16 surrogates.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

bool contains_white_space(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (is_white_space(next_scalar(text, i))) return true;
  return false;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_scalar(text, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();)
    if (!is_white_space(next_scalar(text, i))) end = i;
  return text.substr(begin, end - begin);
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  // Scalars above U+FFFF need a surrogate pair, so U+1F600 counts as 2.
  for (std::size_t i = 0; i < text.size();) units += next_scalar(text, i) > 0xFFFF ? 2 : 1;
  return units;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // The count is in scalars and the cut never splits a sequence; a count past the end returns the
  // whole text.
  for (std::size_t taken = 0; taken < count && i < text.size(); ++taken) next_scalar(text, i);
  return text.substr(0, i);
}
}  // namespace qv
