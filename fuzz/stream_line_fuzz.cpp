// Feeds arbitrary event-stream lines to the AI stream-line reader. Fails when a delta it reads is empty
// or not valid UTF-8, or when a text sent as a chunk's delta content does not come back unchanged.
// The seeds hold what once ended the program: JSON nested 100,000 deep and numbers out of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ai/stream_lines.hpp"
#include "base/json.hpp"
#include "base/utf8.hpp"

namespace {
[[noreturn]] void fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "%s\n  input: %.*s\n", what, static_cast<int>(input.size()), input.data());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const qv::StreamLine line = qv::read_stream_line(input);
  if (line.kind == qv::StreamLine::Kind::delta && (line.delta.empty() || !qv::is_valid_utf8(line.delta)))
    fail("a delta that is empty or not UTF-8", input);

  if (input.empty() || !qv::is_valid_utf8(input)) return 0;
  const qv::json choice = {{"delta", {{"content", std::string(input)}}}};
  const qv::json chunk = {{"choices", qv::json::array({choice})}};
  const qv::StreamLine sent = qv::read_stream_line("data: " + chunk.dump());
  if (sent.kind != qv::StreamLine::Kind::delta || sent.delta != input) fail("a delta that does not come back", input);
  return 0;
}
