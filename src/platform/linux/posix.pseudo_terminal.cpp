/*
 * Opens a nonblocking pseudo terminal master and holds its slave open, starts a child on the
 * slave, and lets one reader thread wait on the master together with an eventfd that other threads
 * signal through wake(). open must succeed before anything else. start hands the slave path to the
 * child and drops this process's own slave descriptor, after which read_some reports ended once
 * the child side has closed it.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/os_error.hpp"
#include "platform/linux/pseudo_terminal.hpp"

namespace qv {
namespace {
// Only rows and columns are set; the pixel fields stay zero.
winsize winsize_of(TerminalSize size) {
  winsize ws{};
  ws.ws_row = size.rows;
  ws.ws_col = size.cols;
  return ws;
}

// Backspace in line mode then erases a whole UTF-8 character.
void mark_input_as_utf8(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_iflag |= IUTF8;
  tcsetattr(fd, TCSANOW, &modes);
}
}  // namespace

Outcome<PseudoTerminal> PseudoTerminal::open(TerminalSize size) {
  using Opened = Outcome<PseudoTerminal>;
  PseudoTerminal terminal;
  // O_NONBLOCK makes read_some and write_some answer EAGAIN instead of blocking; O_NOCTTY keeps
  // the master from becoming this process's controlling terminal.
  terminal.master_.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!terminal.master_) return Opened::fail(last_os_error());
  int master = terminal.master_.get();
  if (grantpt(master) != 0 || unlockpt(master) != 0) return Opened::fail(last_os_error());
  char path[PATH_MAX];
  if (int status = ptsname_r(master, path, sizeof path); status != 0) return Opened::fail(os_error_text(status));
  terminal.slave_path_ = path;
  // Held until start(), so reads of the master do not end with EIO before the child has opened the
  // slave.
  terminal.slave_.reset(::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.slave_) return Opened::fail(last_os_error());
  mark_input_as_utf8(terminal.slave_.get());
  if (auto resized = terminal.resize(size); !resized) return Opened::fail(resized.error());
  terminal.wake_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!terminal.wake_) return Opened::fail(last_os_error());
  return Opened::ok(std::move(terminal));
}

Outcome<pid_t> PseudoTerminal::start(ChildLaunch launch) {
  launch.terminal_path = slave_path_;
  auto started = start_child(launch);
  // The child holds the slave now; the end of its output is seen once the last holder closes it.
  slave_.reset();
  return started;
}

Outcome<void> PseudoTerminal::resize(TerminalSize size) const {
  winsize ws = winsize_of(size);
  if (ioctl(master_.get(), TIOCSWINSZ, &ws) != 0) return Outcome<void>::fail(last_os_error());
  return Outcome<void>::ok();
}

Outcome<std::size_t> PseudoTerminal::write_some(std::string_view bytes) const {
  using Written = Outcome<std::size_t>;
  while (true) {
    ssize_t written = ::write(master_.get(), bytes.data(), bytes.size());
    if (written >= 0) return Written::ok(static_cast<std::size_t>(written));
    if (errno == EINTR) continue;
    // A full terminal is not an error: it answers 0 bytes taken.
    if (errno == EAGAIN) return Written::ok(0);
    return Written::fail(last_os_error());
  }
}

TerminalReadiness PseudoTerminal::wait(bool want_input, std::optional<std::chrono::milliseconds> limit) const {
  pollfd fds[2] = {{master_.get(), static_cast<short>(POLLIN | (want_input ? POLLOUT : 0)), 0},
                   {wake_.get(), POLLIN, 0}};
  // No limit gives -1, which makes poll block until something is ready.
  const int timeout = limit ? static_cast<int>(limit->count()) : -1;
  while (poll(fds, 2, timeout) < 0) {
    if (errno != EINTR) return {.failed = true};
  }
  TerminalReadiness ready;
  // Hangup and error count as output, so the reader goes on to read_some and sees the end there.
  ready.output = fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL);
  ready.input = fds[0].revents & POLLOUT;
  if (fds[1].revents & POLLIN) {
    eventfd_t count;
    // Reading the eventfd resets its counter, so several wake() calls before one wait end only
    // that wait.
    eventfd_read(wake_.get(), &count);
    ready.woken = true;
  }
  return ready;
}

TerminalRead PseudoTerminal::read_some(char* buffer, std::size_t capacity) const {
  while (true) {
    ssize_t got = ::read(master_.get(), buffer, capacity);
    if (got > 0) return {TerminalRead::Status::data, static_cast<std::size_t>(got)};
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return {TerminalRead::Status::nothing_yet};
    // 0, or EIO once no process holds the slave side any more.
    return {TerminalRead::Status::ended};
  }
}

void PseudoTerminal::wake() const { eventfd_write(wake_.get(), 1); }
}  // namespace qv
