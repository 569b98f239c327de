#pragma once
#include <string>
#include <string_view>

namespace qv {
// Z85 text of `bytes`, whose length must be a multiple of four.
std::string z85_encode(std::string_view bytes);
}  // namespace qv
