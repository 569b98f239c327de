#pragma once
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/outcome.hpp"

namespace qv {
// What a child process is started with.
struct ChildLaunch {
  // A path, or a bare name looked up on the search path when `search_path` is set.
  std::string program;
  bool search_path = false;
  // The argument vector, beginning with the name the child sees as its own.
  std::vector<std::string> arguments;
  std::filesystem::path working_folder;
  // "NAME=VALUE" entries.
  std::vector<std::string> environment;
  // The child's standard input, output and error: the terminal at this path, which becomes the
  // controlling terminal of a new session; or, when the path is empty, these three descriptors. They are
  // plain numbers, not owners: the child gets copies, and the caller closes its own once it has started.
  std::string terminal_path;
  std::array<int, 3> streams{-1, -1, -1};
  // Starts the child in a session of its own (and so a process group of its own) also without a terminal.
  bool own_session = false;
};

// Starts a child without forking the threaded program (posix_spawn): its signal mask is empty, every
// signal has its default disposition, and no descriptor of the program but its three streams is open in
// it. Answers the child's process id, or the OS error text.
Outcome<pid_t> start_child(const ChildLaunch& launch);

// Waits for the child to end and reaps it; answers its wait status.
int wait_for_child(pid_t pid);
// Kills a child that nothing else will wait for, and reaps it.
void end_child(pid_t pid);
}  // namespace qv
