/*
 * Encodes bytes as Z85 text: each four-byte group, read big-endian, becomes five base-85
 * characters.
 */
#include "base/z85.hpp"

#include <cstdint>

namespace qv {
namespace {
constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t value = 0;
    for (std::size_t j = 0; j < 4; ++j) value = value * 256 + static_cast<unsigned char>(bytes[i + j]);
    char group[5];
    // Fills from the right, most significant digit first; five digits suffice since 2^32 is below
    // 85^5.
    for (int j = 4; j >= 0; --j) {
      group[j] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}
}  // namespace qv
