#pragma once
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace qv {
// Owns one file descriptor and closes it when dropped.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Gives the descriptor up to a caller that closes it itself (to see the close's error) or hands it on.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Owns one directory stream and closes it (and its descriptor) when dropped.
struct DirCloser {
  void operator()(DIR* stream) const { closedir(stream); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// A directory stream over the open folder `fd`. The stream takes the descriptor over; when it cannot be
// made, the descriptor is closed here and errno tells why.
inline UniqueDir directory_stream(UniqueFd fd) {
  DIR* stream = fdopendir(fd.get());
  if (!stream) {
    const int error = errno;
    fd.reset();
    errno = error;
    return nullptr;
  }
  fd.release();
  return UniqueDir(stream);
}
}  // namespace qv
