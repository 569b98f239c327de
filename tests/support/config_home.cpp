/*
 * Gives each test a configuration folder inside a temporary XDG_CONFIG_HOME that is set once per
 * process.
 */
#include "support/config_home.hpp"

#include <glib.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include "build_identity.hpp"
#include "support/temp_dir.hpp"

namespace qv::test {
std::filesystem::path fresh_config_folder() {
  static TempDir home;
  // GLib caches the user config folder the first time it is read. If anything read it before this
  // setenv, the cached path differs from `home`, and the process aborts instead of touching the
  // real configuration.
  static const bool pointed = [] {
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    return home.path() == g_get_user_config_dir();
  }();
  if (!pointed) {
    std::fprintf(stderr, "the configuration folder was read before XDG_CONFIG_HOME was set\n");
    std::abort();
  }
  const auto folder = home.path() / build_identity::identifier;
  std::error_code ignored;
  // Leftovers from an earlier test in the same process are removed; a failure to remove them is
  // ignored.
  std::filesystem::remove_all(folder, ignored);
  return folder;
}
}  // namespace qv::test
