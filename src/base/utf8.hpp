#pragma once
#include <string>
#include <string_view>

namespace qv {
// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Turns a byte stream into well-formed UTF-8 text. Each maximal ill-formed subsequence becomes one U+FFFD;
// a character whose bytes are split across two pieces is carried over and decoded whole.
class Utf8StreamDecoder {
 public:
  std::string decode(std::string_view bytes);
  // The end of the stream: an incomplete tail left over becomes U+FFFD.
  std::string finish();

 private:
  std::string tail_;
};

// Decodes a whole byte string the same way.
std::string decode_utf8_lossy(std::string_view bytes);
}  // namespace qv
