#pragma once
#include <string>

namespace qv {
// The user's login shell from the password database, or /bin/sh when it names none that can be run.
std::string login_shell();
}  // namespace qv
