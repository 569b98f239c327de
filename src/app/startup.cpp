#include "app/startup.hpp"

#include <csignal>

#include "app/prepare_app.hpp"
#include "app/setup.hpp"
#include "core/app.hpp"
#include "host/bridge_key.hpp"

namespace qv {
int start_shell(const ShellStartup& shell) {
  // A write to a closed pipe or socket fails with EPIPE instead of ending the program; children start with
  // the default disposition again.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string key = make_bridge_key();
  App& app = *new App();
  prepare_app(app);
  if (shell.prepare) shell.prepare(app);
  if (!shell.open(app, key)) return 1;
  // The start-up hook runs before the loop can hand the page any request.
  setup(app);
  return shell.run(app);
}
}  // namespace qv
