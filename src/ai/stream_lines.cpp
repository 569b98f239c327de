/*
 * Reads a streamed HTTP body as event-stream lines. BodyLines pulls pieces from the response into
 * a buffer and hands out one line per call, and read_stream_line sorts each line into skip, done
 * or a text delta.
 */
#include "ai/stream_lines.hpp"

#include "base/json_reading.hpp"
#include "base/utf8_text.hpp"
#include "platform/linux/https_client.hpp"

namespace qv {
BodyLines::Next BodyLines::next(std::string& line) {
  for (;;) {
    // The search starts at scanned_, skipping bytes already known to hold no line feed, so a long
    // line that arrives in many pieces is not rescanned each time.
    if (auto feed = buffer_.find('\n', scanned_); feed != std::string::npos) {
      std::size_t end = feed;
      if (end > 0 && buffer_[end - 1] == '\r') --end;
      // The length is measured without the line feed and carriage return.
      if (end > max_line_) return Next::too_long;
      line.assign(buffer_, 0, end);
      buffer_.erase(0, feed + 1);
      scanned_ = 0;
      return Next::line;
    }
    scanned_ = buffer_.size();
    // When no line feed has been found and the buffer is already past the limit, reading stops, so
    // memory stays near max_line plus one piece.
    if (scanned_ > max_line_) return Next::too_long;
    if (ended_) {
      if (buffer_.empty()) return Next::end;
      // At the end of the body, leftover bytes without a line feed become the last line, and the
      // next call returns end.
      line.swap(buffer_);
      buffer_.clear();
      scanned_ = 0;
      return Next::line;
    }
    std::string piece;
    switch (response_.read_some(piece)) {
      case HttpResponse::Read::data: buffer_ += piece; break;
      case HttpResponse::Read::end: ended_ = true; break;
      case HttpResponse::Read::failed: return Next::failed;
    }
  }
}

StreamLine read_stream_line(std::string_view line) {
  // Lines without "data:", such as event names or comments, are skipped.
  if (line.size() < 5 || !line.starts_with("data:")) return {};
  const std::string_view payload = trim_white_space(line.substr(5));
  if (payload == "[DONE]") return {StreamLine::Kind::done, {}};
  const auto read = parse_json(payload);
  if (!read || !read->is_object()) return {};
  const json& chunk = *read;
  auto choices = chunk.find("choices");
  if (choices == chunk.end() || !choices->is_array() || choices->empty()) return {};
  const json& first = choices->front();
  if (!first.is_object()) return {};
  auto delta = first.find("delta");
  if (delta == first.end() || !delta->is_object()) return {};
  auto content = delta->find("content");
  // Chunks with no text, such as role-only or empty deltas, are skipped.
  if (content == delta->end() || !content->is_string() || content->get_ref<const std::string&>().empty()) return {};
  return {StreamLine::Kind::delta, content->get<std::string>()};
}
}  // namespace qv
