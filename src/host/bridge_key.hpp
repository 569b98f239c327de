#pragma once
#include <string>

namespace qv {
// 16 bytes from the system's random source, Z85-encoded into 20 characters.
std::string make_bridge_key();

// 16 bytes from the system's random source as 32 lowercase hex digits, safe in a URL path.
std::string make_path_secret();
}  // namespace qv
