#pragma once
#include <functional>
#include <string>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// What only a desktop (or the test host's stand-ins) can do for the shell's page commands.
class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // Hands one URL or path to the system's default handler.
  virtual Outcome<void> open_with_system(const std::string& target) = 0;
  // Shows the folder holding `path` with the item selected.
  virtual Outcome<void> reveal_in_folder(const std::string& path) = 0;
  // The native picker; `done` gets a path, a list of paths, null when cancelled, or an error text (a
  // picked name that is not UTF-8). Answers later.
  virtual void pick(const json& options, std::function<void(Outcome<json>)> done) = 0;
  virtual void focus_main_window() = 0;
  virtual void restart() = 0;
};
}  // namespace qv
