#pragma once
#include <functional>
#include <optional>
#include <string>

#include "updater/updater.hpp"

namespace qv {
class App;
}

namespace qv::platform {
struct ShellContext;

// What a harness built from the same code may add; the shipped program passes none.
struct RunHooks {
  std::function<void(App&)> prepare;                 // after the commands are registered
  std::function<void(ShellContext&)> page_loaded;    // once, when the start page has loaded
  std::string print_to_file;                         // print windows write this PDF file, without the dialog
  std::optional<UpdaterSettings> updater;            // in place of the manifest's updater settings
};

// The program's main function: calls `run` and nothing else.
[[noreturn]] void app_entry(int argc, char** argv, const RunHooks& hooks = {});
// Starts the shell, runs the event loop, and ends the process with status 0 when the window closes.
[[noreturn]] void run(int argc, char** argv, const RunHooks& hooks);
}  // namespace qv::platform
