#include "host/bridge_key.hpp"

#include <sys/random.h>

#include <cstdio>
#include <cstdlib>

#include "base/z85.hpp"

namespace qv {
std::string make_bridge_key() {
  char raw[16];
  std::size_t filled = 0;
  while (filled < sizeof raw) {
    ssize_t got = getrandom(raw + filled, sizeof raw - filled, 0);
    if (got < 0) {
      std::perror("getrandom");
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return z85_encode(std::string_view(raw, sizeof raw));
}
}  // namespace qv
