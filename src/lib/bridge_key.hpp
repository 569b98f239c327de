#pragma once
#include <string>
#include <string_view>

namespace qv {
// Z85 text of `bytes`, whose length must be a multiple of four.
std::string z85_encode(std::string_view bytes);
// 16 bytes from the system's random source, Z85-encoded into 20 characters.
std::string make_bridge_key();
}  // namespace qv
