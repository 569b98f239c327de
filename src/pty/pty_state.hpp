#pragma once
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "core/answer.hpp"
#include "pty/pty_session.hpp"

namespace qv {
class App;

inline constexpr std::size_t max_pty_sessions = 5;

// The live terminal sessions by id, and the id counter, each behind its own lock. Lock order: sessions,
// then next_id; the settings lock is never taken while sessions is held.
struct PtyState {
  std::mutex sessions_mutex;
  std::map<std::uint32_t, PtySession> sessions;
  // Terminals not yet released, closed sessions whose reader is still ending included; under the
  // sessions lock. The limit counts these, so it counts live shells.
  std::size_t live_terminals = 0;
  std::condition_variable terminal_released;
  std::mutex next_id_mutex;
  std::uint32_t next_id = 0;
};

// Registers the empty PtyState before the page can send its first command; the sessions end when the page
// is replaced.
void manage_pty_state(App& app);

// Steps of pty_spawn past the settings: under the sessions lock, checks the limit, takes the next id and
// starts the login shell in `workspace`. Answers the id or an error text.
Answer spawn_session_in(App& app, const std::filesystem::path& workspace);

// Drops every session, closing each terminal; the id counter goes on. Called on a change of workspace and
// when the page is replaced.
void close_all_sessions(App& app);
}  // namespace qv
