#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
// The rest of the open file `fd`, read from its current offset, as standard Base64 (with padding, no line
// breaks) inside the quotes of a JSON string: an answer's whole text. Read in pieces and encoded straight
// into the one text, so the file is never held whole beside it. Fails with the OS error text.
Outcome<std::string> read_base64_json_string(int fd);
}  // namespace qv
