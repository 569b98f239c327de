#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
class FileScope;

// The bytes of an answer, left in the open file and read piece by piece as they are sent, so a large
// file never sits in memory whole.
class FileSpan {
 public:
  FileSpan() = default;
  FileSpan(UniqueFd file, std::uint64_t offset, std::uint64_t length)
      : file_(std::move(file)), next_(offset), left_(length) {}
  std::uint64_t left() const { return left_; }
  // Reads the next at most `capacity` bytes into `buffer`; 0 once the span is sent. Fails with the OS
  // error text, or when the file ends before the span does (it shrank since it was opened).
  Outcome<std::size_t> read(char* buffer, std::size_t capacity);

 private:
  UniqueFd file_;
  std::uint64_t next_ = 0;
  std::uint64_t left_ = 0;
};

struct LocalFileResponse {
  int status = 404;  // 200, 206, 403, 404 or 416
  std::string content_type;
  std::map<std::string, std::string> headers;
  FileSpan body;  // empty but for 200 and 206
};

// Serves an absolute path of the local-file protocol: only what opens beneath an admitted folder (403
// otherwise; 404 for what is no regular file), with a byte range when `range` ("bytes=a-b") asks for one. HTML gets a sandbox policy
// so a workspace page can never reach the bridge.
LocalFileResponse serve_local_file(const FileScope& scope, const std::string& path,
                                   const std::optional<std::string>& range);
}  // namespace qv
