#pragma once
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace qv {
// Strict standard Base64: the RFC 4648 alphabet, "=" padding required, zero bits after the last data bit,
// nothing else (no white space). Fails with "Invalid symbol {code}, offset {i}.", "Invalid input length:
// {n}", "Invalid last symbol {code}, offset {i}." or "Invalid padding".
Outcome<std::string> decode_base64_strict(std::string_view text);
}  // namespace qv
