#pragma once
#include <filesystem>
#include <mutex>
#include <optional>

#include "config/config_record.hpp"

namespace qv {
class App;

// The managed settings record. Registered once by `setup`, never replaced; commands change it in place.
struct ConfigState {
  explicit ConfigState(Config initial) : record(std::move(initial)) {}
  std::mutex mutex;
  Config record;
};

// Loads "config.json" (or the defaults) into the ConfigState, unless one is registered already.
void manage_config_state(App& app);

// The stored workspace folder when it is set and names an existing folder (links followed). Takes the
// settings lock itself: never call it while holding that lock.
std::optional<std::filesystem::path> current_workspace(App& app);
}  // namespace qv
