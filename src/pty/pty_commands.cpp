/*
 * Handles the four terminal commands, each run on the main thread. Write, resize and close look up
 * the session by id under sessions_mutex, and an id with no session is answered with success.
 */
#include <mutex>

#include "config/config_state.hpp"
#include "core/app.hpp"
#include "pty/pty_commands.hpp"
#include "pty/pty_state.hpp"

namespace qv {
namespace {
Answer pty_spawn(App& app, const Args&) {
  {
    auto& config = app.state.get<ConfigState>();
    std::lock_guard lock(config.mutex);
    if (!config.record.terminal_enabled) return Answer::error("terminal is disabled in settings");
  }
  auto workspace = current_workspace(app);
  if (!workspace) return Answer::error("no workspace folder set");
  return spawn_session_in(app, *workspace);
}

Answer pty_write(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  // Held for the whole write, so the entry cannot be erased meanwhile.
  std::lock_guard lock(state.sessions_mutex);
  auto it = state.sessions.find(args.u32("id"));
  if (it == state.sessions.end()) return Answer::success();
  if (auto written = it->second.write(args.text("data")); !written) return Answer::error(written.error());
  return Answer::success();
}

Answer pty_resize(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  auto it = state.sessions.find(args.u32("id"));
  if (it == state.sessions.end()) return Answer::success();
  auto resized = it->second.resize({args.u16("rows"), args.u16("cols")});
  if (!resized) return Answer::error(resized.error());
  return Answer::success();
}

Answer pty_close(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  // Erasing the entry destroys its PtySession, which marks the session closed and wakes its
  // reader; a missing id erases nothing.
  state.sessions.erase(args.u32("id"));
  return Answer::success();
}
}  // namespace

void register_pty_commands(CommandTable& table) {
  table.add({"pty_spawn", {}, RunOn::main, pty_spawn});
  table.add({"pty_write", {{"id", ArgKind::u32}, {"data", ArgKind::text}}, RunOn::main, pty_write});
  table.add({"pty_resize", {{"id", ArgKind::u32}, {"rows", ArgKind::u16}, {"cols", ArgKind::u16}}, RunOn::main, pty_resize});
  table.add({"pty_close", {{"id", ArgKind::u32}}, RunOn::main, pty_close});
}
}  // namespace qv
