/*
 * Turns errno values into the system message followed by "(os error N)".
 */
#include "base/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace qv {
std::string os_error_text(int error_number) {
  char buffer[256];
  // The returned pointer holds the message, which need not be in buffer.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

std::string last_os_error() { return os_error_text(errno); }
}  // namespace qv
