/*
 * Creates a memfd that allows sealing, fills it by repeated writes while counting the bytes, then
 * adds seals so the contents stay fixed; append must come before seal, because a sealed file
 * refuses writes.
 */
#include "base/memory_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>

#include "base/os_error.hpp"

namespace qv {
Outcome<MemoryFile> MemoryFile::make(const char* name) {
  UniqueFd fd(memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) return Outcome<MemoryFile>::fail(last_os_error());
  return Outcome<MemoryFile>::ok(MemoryFile(std::move(fd)));
}

Outcome<void> MemoryFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Outcome<void>::fail(last_os_error());
    // A short write drops only the bytes written, so the loop resumes with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
    size_ += static_cast<std::size_t>(written);
  }
  return Outcome<void>::ok();
}

Outcome<void> MemoryFile::seal() {
  if (fcntl(fd_.get(), F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK) != 0)
    return Outcome<void>::fail(last_os_error());
  return Outcome<void>::ok();
}
}  // namespace qv
