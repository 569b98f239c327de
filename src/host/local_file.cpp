/*
 * Serves a file of the local-file protocol as a streamed answer. serve_local_file opens the path
 * through the FileScope, refuses anything but a regular file, chooses headers from the real file's
 * extension, and settles any Range header with parse_range. It then hands the still-open
 * descriptor to a FileSpan, which the sender drains with read until left() reaches zero.
 */
#include "host/local_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "base/handle.hpp"
#include "base/os_error.hpp"
#include "base/workspace_dir.hpp"
#include "host/content_types.hpp"
#include "host/file_scope.hpp"
#include "host/range_header.hpp"

namespace qv {
namespace {
// Lowercasing first lets "PHOTO.JPG" and "photo.jpg" map to the same type; no extension, or one
// not known for local files, gives kUnknownContentType.
std::string type_for(const std::string& path) {
  auto extension = file_extension(path);
  if (!extension) return std::string(kUnknownContentType);
  std::string lower(*extension);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::string(known_content_type(lower, ContentKinds::local_file).value_or(kUnknownContentType));
}

constexpr const char* kLocalPagePolicy = "sandbox; default-src 'self' data: blob:; style-src 'self' 'unsafe-inline' data:";
}  // namespace

Outcome<std::size_t> FileSpan::read(char* buffer, std::size_t capacity) {
  using Read = Outcome<std::size_t>;
  // Clamped to what remains of the span so a read never passes `last`: with capacity 65536 and 100
  // bytes left it asks for 100.
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, left_));
  if (wanted == 0) return Read::ok(0);
  for (;;) {
    // pread reads at the span's own offset and leaves the descriptor's file position alone, so
    // next_ alone tracks progress.
    const ssize_t got = pread(file_.get(), buffer, wanted, static_cast<off_t>(next_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Read::fail(last_os_error());
    // Zero bytes while left_ is still positive means the file is now shorter than when it was
    // sized.
    if (got == 0) return Read::fail("the file ended before its answer did");
    next_ += static_cast<std::uint64_t>(got);
    left_ -= static_cast<std::uint64_t>(got);
    return Read::ok(static_cast<std::size_t>(got));
  }
}

LocalFileResponse serve_local_file(const FileScope& scope, const std::string& path,
                                   const std::optional<std::string>& range) {
  LocalFileResponse response;
  // O_NONBLOCK keeps the open from waiting on a special file such as a FIFO; fstat below then
  // turns away anything that is not a regular file.
  auto opened = scope.open(path, O_RDONLY | O_NONBLOCK);
  if (!opened) {
    // Any refusal by the scope, whether outside every admitted folder or not openable, is answered
    // as 403 with an empty body.
    response.status = 403;
    return response;
  }
  UniqueFd fd = *std::move(opened);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    response.status = 404;
    return response;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The type is the real file's, links followed.
  const auto real = path_of_descriptor(fd.get());
  response.content_type = type_for(real ? *real : path);
  response.headers["Accept-Ranges"] = "bytes";
  // The type comes from the extension; the web view must not guess another from the bytes.
  response.headers["X-Content-Type-Options"] = "nosniff";
  // A workspace page never reaches the bridge, and reaches no host but its own: no script runs, and what it
  // loads comes from beside it.
  if (response.content_type == "text/html" || response.content_type == "image/svg+xml")
    response.headers["Content-Security-Policy"] = kLocalPagePolicy;
  // Without a range the whole file is sent; an empty file keeps first and last at 0, and count
  // below becomes 0.
  std::uint64_t first = 0, last = size ? size - 1 : 0;
  if (range) {
    // parse_range refuses every range on an empty file, so an empty file asked for a range gets
    // 416.
    if (!parse_range(*range, size, first, last)) {
      response.status = 416;
      response.headers["Content-Range"] = "bytes */" + std::to_string(size);
      return response;
    }
    response.status = 206;
    response.headers["Content-Range"] =
        "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
  } else {
    response.status = 200;
  }
  // Bounds are inclusive: bytes=10-19 gives first 10, last 19 and a count of 10.
  const std::uint64_t count = size == 0 ? 0 : last - first + 1;
  response.body = FileSpan(std::move(fd), first, count);
  return response;
}
}  // namespace qv
