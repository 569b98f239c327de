/*
 * Keeps one running instance per user. The first launch takes an exclusive flock on a lock file
 * and listens on a Unix socket beside it. A later launch that finds the lock taken connects there
 * and sends its working folder and arguments as one NUL-ended frame. The listener runs on GLib's
 * default main context: on_accept registers each accepted peer of the same user as a Connection,
 * and on_readable gathers its bytes up to the NUL and then finishes it, whose closing tells the
 * sender the text was taken. Connections live in connections_ and are freed only in finish.
 */
#include "platform/linux/single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/glib_handle.hpp"

namespace qv {
namespace {
constexpr std::size_t kMaxConnections = 8;

bool private_folder_of_ours(const std::string& path, bool follow) {
  struct stat info{};
  // `follow` chooses stat or lstat; the path must be a folder owned by this user with no group or
  // other permission bits.
  if ((follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool peer_is_us(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

bool socket_address(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path must fit with its terminating NUL, so a path as long as sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}
}  // namespace

std::optional<std::string> private_runtime_folder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
    if (private_folder_of_ours(runtime, true)) return std::string(runtime);
  std::string fallback = "/tmp/quorvella-" + std::to_string(getuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // The fallback is checked with lstat, so a link planted at this path is refused rather than
  // followed.
  if (!private_folder_of_ours(fallback, false)) return std::nullopt;
  return fallback;
}

std::string handover_text(const std::string& cwd, const std::vector<std::string>& args) {
  std::string text = cwd;
  for (const auto& arg : args) text += "|" + arg;
  return text;
}

// For example "/w|qv|x" gives cwd "/w" and args {"qv", "x"}; an empty text gives an empty cwd and
// no args, and a trailing bar adds an empty argument.
Handover read_handover(const std::string& text) {
  const GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  const std::string clean = valid.get();
  Handover out;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t bar = clean.find('|', start);
    std::string piece = clean.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (first)
      out.cwd = std::move(piece);
    else
      out.args.push_back(std::move(piece));
    first = false;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

struct SingleInstanceGuard::Connection {
  SingleInstanceGuard* guard;
  UniqueFd fd;
  unsigned source = 0;
  std::string frame;
};

SingleInstanceGuard::SingleInstanceGuard(std::string folder, std::string identifier)
    : lock_path_(folder + "/" + identifier + "-sim"), socket_path_(folder + "/" + identifier + "-sic") {}

SingleInstanceGuard::~SingleInstanceGuard() {
  while (!connections_.empty()) finish(connections_.back());
  if (listen_source_) g_source_remove(listen_source_);
  if (listen_fd_) {
    listen_fd_.reset();
    // The socket file is removed only when this instance is listening on it.
    unlink(socket_path_.c_str());
  }
}

SingleInstanceGuard::Launch SingleInstanceGuard::acquire(const std::string& text) {
  lock_fd_.reset(open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  // A lock file that cannot be opened gives an independent launch.
  if (!lock_fd_) return Launch::independent;
  if (flock(lock_fd_.get(), LOCK_EX | LOCK_NB) != 0) {
    lock_fd_.reset();
    // The lock is held elsewhere; this launch's text goes to that instance if it can be reached.
    return hand_over(text) ? Launch::handed_over : Launch::independent;
  }
  sockaddr_un address;
  // Without a socket this instance still holds the lock, so later launches find it taken but run
  // independently.
  if (!socket_address(socket_path_, address)) return Launch::first;
  listen_fd_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listen_fd_) return Launch::first;
  // The lock is ours, so a socket file left here belongs to an instance that ended.
  unlink(socket_path_.c_str());
  // The owner-only umask limits the socket file that bind creates to this user; the old mask is
  // restored right after.
  const mode_t mask = umask(077);
  const bool bound = bind(listen_fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  umask(mask);
  if (!bound || ::listen(listen_fd_.get(), 8) != 0) listen_fd_.reset();
  return Launch::first;
}

bool SingleInstanceGuard::hand_over(const std::string& text) {
  sockaddr_un address;
  if (!socket_address(socket_path_, address)) return false;
  const UniqueFd socket_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd) return false;
  const int fd = socket_fd.get();
  timeval limit{2, 0};
  // Both timeouts cap each send and receive at two seconds, so a stuck instance cannot hold up
  // this launch for long.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // peer_is_us refuses a listener run by another user.
  bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && peer_is_us(fd);
  if (sent) {
    const std::string frame = text + '\0';
    std::size_t done = 0;
    while (sent && done < frame.size()) {
      ssize_t n = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      sent = n > 0;
      if (sent) done += static_cast<std::size_t>(n);
    }
  }
  if (sent) {
    // The running instance closes the connection once it has taken the text.
    char ignored;
    // Ends at the close (0) or at an error, including the two-second receive timeout; the answer
    // stays `sent` either way.
    while (recv(fd, &ignored, 1, 0) > 0) {
    }
  }
  return sent;
}

void SingleInstanceGuard::listen(std::function<void(const Handover&)> on_handover) {
  on_handover_ = std::move(on_handover);
  if (listen_fd_ && !listen_source_)
    listen_source_ = g_unix_fd_add(listen_fd_.get(), G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&on_accept), this);
}

int SingleInstanceGuard::on_accept(int fd, unsigned, void* self_ptr) {
  auto* self = static_cast<SingleInstanceGuard*>(self_ptr);
  UniqueFd client(accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!client) return G_SOURCE_CONTINUE;
  // A peer of another user, or one past the limit of kMaxConnections (8), is dropped along with
  // `client` here.
  if (!peer_is_us(client.get()) || self->connections_.size() >= kMaxConnections) return G_SOURCE_CONTINUE;
  const int client_fd = client.get();
  auto* connection = new Connection{self, std::move(client), 0, {}};
  connection->source = g_unix_fd_add(client_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                     reinterpret_cast<GUnixFDSourceFunc>(&on_readable), connection);
  self->connections_.push_back(connection);
  return G_SOURCE_CONTINUE;
}

int SingleInstanceGuard::on_readable(int fd, unsigned, void* connection_ptr) {
  auto* connection = static_cast<Connection*>(connection_ptr);
  SingleInstanceGuard* self = connection->guard;
  char buffer[4096];
  while (true) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n <= 0) break;  // closed before the frame ended: dropped
    connection->frame.append(buffer, static_cast<std::size_t>(n));
    const auto end = connection->frame.find('\0');
    if (end != std::string::npos) {
      Handover handover = read_handover(connection->frame.substr(0, end));
      // Returning G_SOURCE_REMOVE removes the source, so the id is cleared first to keep finish
      // from removing it too.
      connection->source = 0;
      self->finish(connection);
      // The connection is freed by now; only the parsed handover and `self` are used.
      if (self->on_handover_) self->on_handover_(handover);
      return G_SOURCE_REMOVE;
    }
    // A frame that grows past max_frame bytes without a NUL is dropped.
    if (connection->frame.size() > max_frame) break;
  }
  connection->source = 0;
  self->finish(connection);
  return G_SOURCE_REMOVE;
}

void SingleInstanceGuard::finish(Connection* connection) {
  if (connection->source) g_source_remove(connection->source);
  // Precondition: the connection is in connections_.
  connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
  delete connection;
}
}  // namespace qv
