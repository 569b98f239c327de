#pragma once
#include <functional>
#include <string>

namespace qv {
class App;

// The steps of one shell (the window, the test host) between the start-up steps they share.
struct ShellStartup {
  // After every area's commands and state are registered: the shell's own state and settings.
  std::function<void(App& app)> prepare;
  // Makes the shell ready for the page's requests, which carry `bridge_key`; false when it cannot start
  // (it has said why).
  std::function<bool(App& app, const std::string& bridge_key)> open;
  // After the start-up hook: runs the main loop; answers the process's exit status.
  std::function<int(App& app)> run;
};

// Starts a shell: SIGPIPE ignored, this launch's bridge key, the App with every area's commands and state
// (`prepare_app`), then `prepare`, `open`, the start-up hook `setup` and `run`. The App lives until the
// process ends. Answers 1 when `open` fails, else what `run` answers.
int start_shell(const ShellStartup& shell);
}  // namespace qv
