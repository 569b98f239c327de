#include <mutex>

#include "lib/app.hpp"
#include "lib/command_groups.hpp"
#include "pty/pty_state.hpp"

namespace qv {
namespace {
Answer pty_write(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  auto it = state.sessions.find(args.u32("id"));
  if (it == state.sessions.end()) return Answer::success();
  if (auto problem = it->second.write(args.text("data"))) return Answer::error(*problem);
  return Answer::success();
}

Answer pty_resize(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  auto it = state.sessions.find(args.u32("id"));
  if (it == state.sessions.end()) return Answer::success();
  if (auto problem = it->second.resize({args.u16("rows"), args.u16("cols")})) return Answer::error(*problem);
  return Answer::success();
}

Answer pty_close(App& app, const Args& args) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  state.sessions.erase(args.u32("id"));
  return Answer::success();
}
}  // namespace

void register_pty_commands(CommandTable& table) {
  table.add({"pty_write", {{"id", ArgKind::u32}, {"data", ArgKind::text}}, RunOn::main, pty_write});
  table.add({"pty_resize", {{"id", ArgKind::u32}, {"rows", ArgKind::u16}, {"cols", ArgKind::u16}}, RunOn::main, pty_resize});
  table.add({"pty_close", {{"id", ArgKind::u32}}, RunOn::main, pty_close});
}
}  // namespace qv
