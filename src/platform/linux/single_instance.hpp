#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/handle.hpp"

namespace qv {
// The folder for the guard's lock file and socket: $XDG_RUNTIME_DIR when it is ours and private, else a
// 0700 folder of ours under /tmp. Nothing when neither can be had.
std::optional<std::string> private_runtime_folder();

// "cwd|arg|…" (the program's own path is the first argument).
std::string handover_text(const std::string& cwd, const std::vector<std::string>& args);

struct Handover {
  std::string cwd;
  std::vector<std::string> args;
};
// Splits a received text at every "|"; invalid UTF-8 is replaced.
Handover read_handover(const std::string& text);

// One running instance per user and identifier: the lock file "{identifier}-sim" marks it, and the Unix
// socket "{identifier}-sic" beside it takes the hand-over of a later launch.
class SingleInstanceGuard {
 public:
  enum class Launch {
    first,        // this launch holds the lock; it listens for hand-overs
    handed_over,  // another instance took this launch's text: end with status 0
    independent,  // another instance holds the lock but was not reached: run on as an instance of its own
  };

  static constexpr std::size_t max_frame = 64 * 1024;

  SingleInstanceGuard(std::string folder, std::string identifier);
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  Launch acquire(const std::string& text);
  // In the first instance: every hand-over from a process of this user reaches `on_handover` on the
  // thread of the default main context.
  void listen(std::function<void(const Handover&)> on_handover);

 private:
  struct Connection;
  static int on_accept(int fd, unsigned condition, void* self);
  static int on_readable(int fd, unsigned condition, void* connection);
  bool hand_over(const std::string& text);
  void finish(Connection* connection);

  std::string lock_path_, socket_path_;
  UniqueFd lock_fd_, listen_fd_;
  unsigned listen_source_ = 0;
  std::vector<Connection*> connections_;
  std::function<void(const Handover&)> on_handover_;
};
}  // namespace qv
