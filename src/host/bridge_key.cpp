/*
 * Makes random secrets from getrandom, taking 16 fresh bytes on each call. The bytes are either
 * Z85-encoded for the bridge key or written as lowercase hex for a path secret.
 */
#include "host/bridge_key.hpp"

#include <sys/random.h>

#include <cstdio>
#include <cstdlib>

#include "base/z85.hpp"

namespace qv {
namespace {
constexpr std::size_t kSecretBytes = 16;

std::string random_bytes() {
  std::string raw(kSecretBytes, '\0');
  std::size_t filled = 0;
  // getrandom can return fewer bytes than asked, so it is called again until the buffer is full; a
  // failure aborts the process.
  while (filled < raw.size()) {
    ssize_t got = getrandom(raw.data() + filled, raw.size() - filled, 0);
    if (got < 0) {
      std::perror("getrandom");
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return raw;
}
}  // namespace

std::string make_bridge_key() { return z85_encode(random_bytes()); }

std::string make_path_secret() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : random_bytes()) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}
}  // namespace qv
