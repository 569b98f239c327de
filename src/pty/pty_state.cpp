#include "pty/pty_state.hpp"

#include <chrono>

#include "core/app.hpp"

#include "pty/terminal_shell.hpp"

namespace qv {
void manage_pty_state(App& app) {
  app.state.manage(std::make_shared<PtyState>());
  // A reloaded page knows none of the last page's shells; left running they would fill the limit.
  app.page_owned.push_back([&app] { close_all_sessions(app); });
}

void close_all_sessions(App& app) {
  auto& state = app.state.get<PtyState>();
  std::lock_guard lock(state.sessions_mutex);
  state.sessions.clear();
}

Answer spawn_session_in(App& app, const std::filesystem::path& workspace) {
  auto& state = app.state.get<PtyState>();
  std::unique_lock lock(state.sessions_mutex);
  const auto limit_reached = [&] { return state.sessions.size() >= max_pty_sessions; };
  if (limit_reached()) return Answer::error("terminal limit reached (5 sessions)");
  // A session closed a moment ago may still be letting its shell go.
  state.terminal_released.wait_for(lock, std::chrono::seconds(2),
                                   [&] { return state.live_terminals < max_pty_sessions; });
  if (limit_reached() || state.live_terminals >= max_pty_sessions)
    return Answer::error("terminal limit reached (5 sessions)");
  std::uint32_t id;
  {
    std::lock_guard counter(state.next_id_mutex);
    id = ++state.next_id;
  }
  // A failure past this point still uses up the id.
  auto started = start_session(app, state, id, terminal_shell_command(workspace));
  if (!started) return Answer::error(started.error());
  return Answer::success(id);
}
}  // namespace qv
