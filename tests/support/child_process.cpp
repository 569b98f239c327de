/*
 * Starts test helper programs with posix_spawnp, wiring their standard input and output to pipes
 * and sending their error stream to /dev/null. run_child writes all of its input, closes it, reads
 * the output to end of file and then waits for the exit status. ChildPipes keeps the input open
 * for repeated writes and splits the output into lines, keeping partial data in `pending_` between
 * calls.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace qv::test {
namespace {
int spawn(const std::vector<std::string>& argv, int& in_fd, int& out_fd) {
  int in[2], out[2];
  // O_CLOEXEC keeps these pipe ends out of any other child started at the same time; the dup2 onto
  // fds 0 and 1 gives the child copies without that flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends at once; otherwise reads on `out` would never reach end of
  // file, because the parent would still hold a writer.
  close(in[0]);
  close(out[1]);
  if (failed) throw std::runtime_error("cannot start " + argv[0]);
  in_fd = in[1];
  out_fd = out[0];
  return pid;
}

int wait_exit(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1, which no real exit code can be.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("write to child failed");
    done += static_cast<std::size_t>(n);
  }
}
}  // namespace

ChildResult run_child(const std::vector<std::string>& argv, const std::string& input) {
  int in = -1, out = -1;
  const int pid = spawn(argv, in, out);
  write_all(in, input);
  // Closing the input gives the child end of file, and many programs only finish after that.
  close(in);
  ChildResult result;
  char buffer[4096];
  for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
  close(out);
  result.exit_status = wait_exit(pid);
  return result;
}

ChildPipes::ChildPipes(const std::vector<std::string>& argv) { pid_ = spawn(argv, in_, out_); }

ChildPipes::~ChildPipes() {
  // The input is closed before waiting, so a child that reads until end of file can exit and the
  // wait can return.
  close_input();
  if (pid_ > 0) wait_exit(pid_);
  if (out_ >= 0) close(out_);
}

void ChildPipes::terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

void ChildPipes::close_input() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void ChildPipes::write(const std::string& text) { write_all(in_, text); }

bool ChildPipes::read_line(std::string& line) {
  for (;;) {
    if (auto feed = pending_.find('\n'); feed != std::string::npos) {
      line = pending_.substr(0, feed);
      pending_.erase(0, feed + 1);
      return true;
    }
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}
}  // namespace qv::test
