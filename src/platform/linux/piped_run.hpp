#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/linux/child_process.hpp"

namespace qv {
// How a run with piped standard streams ended.
struct PipedRun {
  enum class Failure { none, start, write, wait, too_much };
  Failure failure = Failure::none;
  // The OS error text of a failure.
  std::string failure_text;
  std::string out;
  std::string err;
  // The child's wait status, when it was reaped.
  int wait_status = 0;
};

// Starts `launch` (its streams replaced by three pipes, in a session of its own), writes `input` to its
// standard input and closes it, and drains both outputs in one loop, so neither side can stall the other.
// Waits for the child without limit. Once it has ended, output still arriving is read for at most
// `linger`; then whatever is left of its process group is killed, since a process it left behind may
// hold the pipes open for ever. A failed write leaves the child running; it is reaped when it ends. An
// output past `max_output` bytes ends the child's process group and the run (`too_much`).
PipedRun run_piped(ChildLaunch launch, std::string_view input, std::chrono::milliseconds linger,
                   std::size_t max_output);
}  // namespace qv
