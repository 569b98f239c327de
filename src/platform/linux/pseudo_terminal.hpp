#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/handle.hpp"
#include "base/outcome.hpp"
#include "platform/linux/child_process.hpp"

namespace qv {
struct TerminalSize {
  std::uint16_t rows = 24;
  std::uint16_t cols = 80;
};

// What PseudoTerminal::wait found.
struct TerminalReadiness {
  bool output = false;  // output to read, or its end
  bool input = false;   // room for input
  bool woken = false;   // wake() was called
  bool failed = false;  // the wait itself failed; the terminal cannot be watched any more
};

// What PseudoTerminal::read_some got.
struct TerminalRead {
  enum class Status { data, nothing_yet, ended } status;
  std::size_t size = 0;
};

// A pseudo terminal of our own. Its master side is read by one thread (wait, read_some) while others write,
// resize and wake it. Dropping it releases the master, which hangs up the terminal's session.
class PseudoTerminal {
 public:
  // Opens a pseudo terminal of `size`; the OS error text on failure.
  static Outcome<PseudoTerminal> open(TerminalSize size);

  // Starts `launch` on the slave side as the leader of a new session whose controlling terminal this is,
  // then releases the slave side. Answers the child's id or the OS error text.
  Outcome<pid_t> start(ChildLaunch launch);
  Outcome<void> resize(TerminalSize size) const;
  // Writes what the terminal takes now, without blocking; the count written, or the OS error text.
  Outcome<std::size_t> write_some(std::string_view bytes) const;
  // Blocks until there is output, room for input (only asked for when `want_input`), or a wake(); or until
  // `limit` has passed, answering nothing found.
  TerminalReadiness wait(bool want_input, std::optional<std::chrono::milliseconds> limit = std::nullopt) const;
  TerminalRead read_some(char* buffer, std::size_t capacity) const;
  // Ends a wait() in progress, or the next one; callable from any thread.
  void wake() const;

 private:
  PseudoTerminal() = default;
  UniqueFd master_;
  UniqueFd slave_;
  UniqueFd wake_;
  std::string slave_path_;
};
}  // namespace qv
