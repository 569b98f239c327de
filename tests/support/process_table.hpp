#pragma once
// The machine's processes as /proc tells them, for tests that wait on child processes and terminal jobs.
#include <string>
#include <vector>

namespace qv::test {
// One process, from /proc/PID/stat.
struct ProcessStat {
  int pid = 0;
  char state = '?';
  int parent = 0;
  int group = 0;       // its process group
  int foreground = 0;  // the foreground process group of its terminal, -1 without one
};

// Every process running: one scan of /proc, which is no snapshot (a process whose parent or state changes during
// the scan may be read before or after the change).
std::vector<ProcessStat> running_processes();

// A file of /proc/PID, or "" once the process has gone.
std::string process_file(int pid, const char* name);
}  // namespace qv::test
