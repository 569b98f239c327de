#pragma once
#include "updater/updater.hpp"

namespace qv {
class App;

// The updater as managed state with `settings`, and its page commands ("plugin:updater|…") in the shell's
// table. A shell that does not call it answers those commands in its own way, or not at all.
void manage_updater(App& app, UpdaterSettings settings);
}  // namespace qv
