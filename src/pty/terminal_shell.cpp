#include "pty/terminal_shell.hpp"

#include "platform/linux/login_shell.hpp"

namespace qv {
ChildEnvironment terminal_environment(ChildEnvironment environment) {
  environment.set("COLORTERM", "truecolor");
  environment.set("TERM", "xterm-256color");
  environment.set("FORCE_COLOR", "3");
  bool has_locale = false;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (auto value = environment.get(name); value && !value->empty()) has_locale = true;
  if (!has_locale) environment.set("LANG", "C.UTF-8");
  return environment;
}

SessionCommand terminal_shell_command(const std::filesystem::path& workspace) {
  std::string shell = login_shell();
  // A leading "-" in its own name makes a shell a login shell, which reads the user's profile.
  std::string own_name = "-" + std::filesystem::path(shell).filename().string();
  return {shell, {own_name}, workspace, terminal_environment(ChildEnvironment::of_this_program()).entries()};
}
}  // namespace qv
