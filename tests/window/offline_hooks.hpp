// Run hooks for a window probe whose updater asks no server outside the machine.
#pragma once

#include "host/manifest.hpp"
#include "window/gtk.run.hpp"
#include "updater/updater.hpp"

namespace qv::probe {
// The page checks for an update when it loads: here the check goes to a closed local port and fails at once.
inline platform::RunHooks offline_hooks() {
  platform::RunHooks hooks;
  UpdaterSettings updater;
  updater.endpoint = "https://127.0.0.1:9/update";
  updater.current_version = AppManifest().version;
  hooks.updater = updater;
  return hooks;
}
}  // namespace qv::probe
