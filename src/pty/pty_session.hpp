#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"
#include "platform/linux/pseudo_terminal.hpp"

namespace qv {
class App;
struct PtyState;
struct SessionLink;

// Input a shell has not read yet, per session.
inline constexpr std::size_t max_pending_input = 4 * 1024 * 1024;

// What a session runs.
struct SessionCommand {
  std::string program;
  // Beginning with the name the shell sees as its own.
  std::vector<std::string> arguments;
  std::filesystem::path working_folder;
  std::vector<std::string> environment;
};

// One live shell, owned by the session map. Dropping it closes the session: its reader wakes, sends
// "pty-exit" and releases the terminal, and the shell gets its hangup.
class PtySession {
 public:
  explicit PtySession(std::shared_ptr<SessionLink> link);
  PtySession(PtySession&&) noexcept = default;
  PtySession& operator=(PtySession&&) noexcept = default;
  ~PtySession();

  // Hands `data` to the shell without blocking: what the terminal cannot take now is kept, in order, and
  // written as it drains. Fails with the OS error text when the terminal refuses it, and refuses the whole
  // write when more than max_pending_input bytes would then wait.
  Outcome<void> write(std::string_view data);
  Outcome<void> resize(TerminalSize size);

 private:
  std::shared_ptr<SessionLink> link_;
};

// Starts `command` in a new terminal of 24 rows by 80 columns, enters it in `state.sessions` under `id`
// and starts its reader and its waiter. The caller holds the sessions lock. On failure everything made so
// far is released and the error text answered.
Outcome<void> start_session(App& app, PtyState& state, std::uint32_t id, const SessionCommand& command);
}  // namespace qv
