#include "host/shell_command_table.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/app.hpp"

namespace qv {
void ShellCommandTable::add(const std::string& name, ShellCommand command) {
  if (!commands_.emplace(name, std::move(command)).second) {
    std::fprintf(stderr, "shell command %s is registered twice\n", name.c_str());
    std::abort();
  }
}

const ShellCommand* ShellCommandTable::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

ShellCommandTable& shell_commands(App& app) { return app.state.get<ShellCommandTable>(); }
}  // namespace qv
