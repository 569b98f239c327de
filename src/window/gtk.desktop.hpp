#pragma once
#include <string>
#include <vector>

#include "host/shell_services.hpp"

typedef struct _GtkWindow GtkWindow;

namespace qv::platform {
// The shell services of the real window: GIO's default handlers, GTK's native picker, focus, re-execution.
class GtkShellServices : public ShellServices {
 public:
  // `executable` and `argv` are what a restart runs again.
  GtkShellServices(std::string executable, std::vector<std::string> argv)
      : executable_(std::move(executable)), argv_(std::move(argv)) {}
  void set_window(GtkWindow* window) { window_ = window; }

  Outcome<void> open_with_system(const std::string& target) override;
  Outcome<void> reveal_in_folder(const std::string& path) override;
  void pick(const json& options, std::function<void(Outcome<json>)> done) override;
  void focus_main_window() override;
  void restart() override;

 private:
  std::string executable_;
  std::vector<std::string> argv_;
  GtkWindow* window_ = nullptr;
};

// The running program's own file, read before anything could replace it.
std::string running_executable();
}  // namespace qv::platform
