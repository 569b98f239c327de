/*
 * Picks the user's login shell from the password database, accepting only an absolute, executable
 * path and otherwise using /bin/sh.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/linux/login_shell.hpp"

namespace qv {
std::string login_shell() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // Falls back to a 16384-byte buffer when the system gives no size hint.
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_shell &&
      found->pw_shell[0] == '/' && access(found->pw_shell, X_OK) == 0)
    return found->pw_shell;
  return "/bin/sh";
}
}  // namespace qv
