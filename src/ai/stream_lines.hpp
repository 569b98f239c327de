#pragma once
#include <string>
#include <string_view>

namespace qv {
class HttpResponse;

// A streamed body cut into lines at each line feed (a carriage return before it dropped too); a last piece
// without a line feed is a line as well. A line longer than `max_line` bytes is `too_long`, held no further.
class BodyLines {
 public:
  enum class Next { line, end, failed, too_long };
  BodyLines(HttpResponse& response, std::size_t max_line) : response_(response), max_line_(max_line) {}
  Next next(std::string& line);

 private:
  HttpResponse& response_;
  std::size_t max_line_;
  std::string buffer_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
};

// What one line of an event stream says.
struct StreamLine {
  enum class Kind { skip, done, delta };
  Kind kind = Kind::skip;
  std::string delta;
};

// "data:" lines carry a JSON chunk whose first choice's delta content is the text, or "[DONE]".
StreamLine read_stream_line(std::string_view line);
}  // namespace qv
