/*
 * Reads /proc to list running processes with their state, parent, group and terminal foreground
 * group. process_file supplies the raw text of each stat file.
 */
#include "support/process_table.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace qv::test {
std::string process_file(int pid, const char* name) {
  std::string text;
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A process that exits between the directory scan and this open gives an empty text, which the
  // caller skips.
  if (fd < 0) return text;
  char buffer[512];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

std::vector<ProcessStat> running_processes() {
  std::vector<ProcessStat> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc)) {
    // Only entries whose names start with a digit are processes; the others are kernel files.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    ProcessStat process;
    process.pid = std::stoi(entry->d_name);
    const std::string stat = process_file(process.pid, "stat");
    // The name in parentheses can itself contain spaces or ")", so the search is for the last ")
    // ", which ends the name field.
    const auto name_end = stat.rfind(") ");
    if (name_end == std::string::npos) continue;
    std::istringstream fields(stat.substr(name_end + 2));
    // The session and terminal fields are read only to step past them to the foreground group.
    int session = 0, terminal = 0;
    if (fields >> process.state >> process.parent >> process.group >> session >> terminal >> process.foreground)
      processes.push_back(process);
  }
  closedir(proc);
  return processes;
}
}  // namespace qv::test
