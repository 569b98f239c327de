/*
 * Runs a child with three pipes for its standard streams and serves them all in one `poll` loop. A
 * pidfd signals the child's exit. Until the child is reaped the loop waits without limit, and
 * afterwards only for the linger time. The loop ends when every pipe is closed and the child is
 * reaped, when linger expires, or on a failure. `reap_later` hands off a child that is still
 * running, so it is still waited for after an early return.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "base/handle.hpp"
#include "base/os_error.hpp"
#include "platform/linux/piped_run.hpp"

namespace qv {
namespace {
using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

std::optional<Pipe> open_pipe() {
  int ends[2];
  // Both ends close on exec, so they do not leak into other children. The child receives its ends
  // through the spawn's dup2 actions.
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

PipedRun failed(PipedRun::Failure failure, std::string text) {
  PipedRun run;
  run.failure = failure;
  run.failure_text = std::move(text);
  return run;
}

// Reads what `fd` has into `into`; closes it at its end or on an error.
void drain(UniqueFd& fd, std::string& into) {
  char buffer[65536];
  // `EINTR` and `EAGAIN` keep the descriptor open for the next round. End of stream or any other
  // error closes it, which drops it from the loop.
  ssize_t got = read(fd.get(), buffer, sizeof buffer);
  if (got > 0)
    into.append(buffer, static_cast<std::size_t>(got));
  else if (got == 0 || (errno != EINTR && errno != EAGAIN))
    fd.reset();
}

// Reaps a child that nobody waits for any more, whenever it ends.
void reap_later(pid_t pid) {
  // The detached thread blocks in `waitpid` until the child ends.
  std::thread([pid] { wait_for_child(pid); }).detach();
}
}  // namespace

PipedRun run_piped(ChildLaunch launch, std::string_view input, std::chrono::milliseconds linger,
                   std::size_t max_output) {
  auto in = open_pipe();
  auto out = open_pipe();
  auto err = open_pipe();
  if (!in || !out || !err) return failed(PipedRun::Failure::start, last_os_error());
  // Clearing the terminal path makes the spawn use the pipe descriptors. Its own session makes the
  // child's pid also its process group id, which `kill(-pid, …)` relies on.
  launch.terminal_path.clear();
  launch.streams = {in->read_end.get(), out->write_end.get(), err->write_end.get()};
  launch.own_session = true;
  auto started = start_child(launch);
  // The child's ends are closed here, so each output reads as ended once the child's side closes.
  // Otherwise this process would hold them open itself.
  in->read_end.reset();
  out->write_end.reset();
  err->write_end.reset();
  if (!started) return failed(PipedRun::Failure::start, started.error());
  const pid_t pid = *started;

  UniqueFd exit_signal(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!exit_signal) {
    const std::string text = last_os_error();
    // Without a pidfd the loop could not see the exit, so the child is killed and reaped at once.
    end_child(pid);
    return failed(PipedRun::Failure::wait, text);
  }
  UniqueFd to_child = std::move(in->write_end);
  // Non-blocking writes let a full pipe return a partial count instead of stalling the loop.
  fcntl(to_child.get(), F_SETFL, fcntl(to_child.get(), F_GETFL) | O_NONBLOCK);
  UniqueFd from_out = std::move(out->read_end);
  UniqueFd from_err = std::move(err->read_end);

  PipedRun run;
  std::size_t written = 0;
  bool reaped = false;
  Clock::time_point give_up{};
  // Empty input closes standard input at once, so the child sees end of input immediately.
  if (input.empty()) to_child.reset();
  while (to_child || from_out || from_err || !reaped) {
    pollfd watched[4];
    nfds_t count = 0;
    auto watch = [&](const UniqueFd& fd, short events) {
      if (fd) watched[count++] = {fd.get(), events, 0};
    };
    watch(to_child, POLLOUT);
    watch(from_out, POLLIN);
    watch(from_err, POLLIN);
    if (!reaped) watch(exit_signal, POLLIN);
    int timeout = -1;
    if (reaped) {
      // Once the child is reaped, poll waits only for what is left of the linger time. With 200 ms
      // of linger and 150 ms gone, it waits 50 ms, and at zero the loop stops.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
      if (left <= 0) break;
      timeout = static_cast<int>(left);
    }
    if (poll(watched, count, timeout) < 0) {
      if (errno == EINTR) continue;
      const std::string text = last_os_error();
      if (!reaped) reap_later(pid);
      return failed(PipedRun::Failure::wait, text);
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      const int fd = watched[i].fd;
      if (fd == to_child.get()) {
        ssize_t sent = write(fd, input.data() + written, input.size() - written);
        if (sent < 0 && errno != EINTR && errno != EAGAIN) {
          const std::string text = last_os_error();
          if (!reaped) reap_later(pid);
          return failed(PipedRun::Failure::write, text);
        }
        if (sent > 0) written += static_cast<std::size_t>(sent);
        // Closing the pipe after the last byte gives the child end of input.
        if (written == input.size()) to_child.reset();
      } else if (fd == from_out.get()) {
        drain(from_out, run.out);
      } else if (fd == from_err.get()) {
        drain(from_err, run.err);
      } else if (fd == exit_signal.get()) {
        if (waitpid(pid, &run.wait_status, 0) < 0) return failed(PipedRun::Failure::wait, last_os_error());
        reaped = true;
        give_up = Clock::now() + linger;
      }
    }
    // Checked after each round, so an output can pass `max_output` by up to one 64 KiB read before
    // the run stops. The output gathered so far is not returned.
    if (run.out.size() > max_output || run.err.size() > max_output) {
      kill(-pid, SIGKILL);
      if (!reaped) reap_later(pid);
      return failed(PipedRun::Failure::too_much, "");
    }
  }
  // Pipes still open after linger mean a process of the group still holds them, so the group is
  // killed. The output gathered so far is returned.
  if (from_out || from_err) kill(-pid, SIGKILL);
  return run;
}
}  // namespace qv
