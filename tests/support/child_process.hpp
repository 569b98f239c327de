#pragma once
#include <string>
#include <vector>

namespace qv::test {
struct ChildResult {
  int exit_status = -1;
  std::string out;  // standard output, kept in memory only
};

// Runs argv[0] (found on PATH) with `input` on its standard input and waits for it; its errors are dropped.
ChildResult run_child(const std::vector<std::string>& argv, const std::string& input = {});

// A started child whose standard input stays open and whose output is read line by line.
class ChildPipes {
 public:
  explicit ChildPipes(const std::vector<std::string>& argv);
  ~ChildPipes();  // closes its input and waits for it to exit
  ChildPipes(const ChildPipes&) = delete;
  ChildPipes& operator=(const ChildPipes&) = delete;
  void write(const std::string& text);
  void close_input();
  // Asks the child to end (SIGTERM), for children that do not stop at the end of their input.
  void terminate();
  // The next output line, or false at the end of its output.
  bool read_line(std::string& line);
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};
}  // namespace qv::test
