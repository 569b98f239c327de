#include "host/local_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "base/handle.hpp"
#include "host/content_types.hpp"
#include "host/file_scope.hpp"

namespace qv {
namespace {
// An open-ended range is answered with at most this much, so seeking in a long video stays cheap.
constexpr std::uint64_t kOpenRangeChunk = 4 * 1024 * 1024;

std::string type_for(const std::string& path) {
  auto extension = file_extension(path);
  if (!extension) return std::string(kUnknownContentType);
  std::string lower(*extension);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::string(known_content_type(lower, ContentKinds::local_file).value_or(kUnknownContentType));
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of `size` bytes; false when unsatisfiable.
bool parse_range(const std::string& header, std::uint64_t size, std::uint64_t& first, std::uint64_t& last) {
  const std::string prefix = "bytes=";
  if (header.compare(0, prefix.size(), prefix) != 0 || header.find(',') != std::string::npos) return false;
  const std::string span = header.substr(prefix.size());
  const auto dash = span.find('-');
  if (dash == std::string::npos || size == 0) return false;
  const std::string a = span.substr(0, dash), b = span.substr(dash + 1);
  auto number = [](const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
    out = std::stoull(s);
    return true;
  };
  if (a.empty()) {
    std::uint64_t suffix;
    if (!number(b, suffix) || suffix == 0) return false;
    first = suffix >= size ? 0 : size - suffix;
    last = size - 1;
    return true;
  }
  if (!number(a, first) || first >= size) return false;
  if (b.empty()) {
    last = std::min(size - 1, first + kOpenRangeChunk - 1);
  } else {
    if (!number(b, last) || last < first) return false;
    last = std::min(last, size - 1);
  }
  return true;
}

bool read_span(int fd, std::uint64_t first, std::uint64_t count, std::string& out) {
  out.resize(count);
  std::uint64_t done = 0;
  while (done < count) {
    ssize_t got = pread(fd, out.data() + done, count - done, static_cast<off_t>(first + done));
    if (got <= 0) return false;
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}
}  // namespace

LocalFileResponse serve_local_file(const FileScope& scope, const std::string& path,
                                   const std::optional<std::string>& range) {
  LocalFileResponse response;
  auto real = scope.resolve(path);
  if (!real) {
    response.status = 403;
    return response;
  }
  UniqueFd fd(open(real->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    response.status = 404;
    return response;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  response.content_type = type_for(*real);
  response.headers["Accept-Ranges"] = "bytes";
  if (response.content_type == "text/html" || response.content_type == "image/svg+xml")
    response.headers["Content-Security-Policy"] = "sandbox";
  std::uint64_t first = 0, last = size ? size - 1 : 0;
  if (range) {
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
  const std::uint64_t count = size == 0 ? 0 : last - first + 1;
  if (!read_span(fd.get(), first, count, response.body)) {
    response.status = 404;
    response.body.clear();
  }
  return response;
}
}  // namespace qv
