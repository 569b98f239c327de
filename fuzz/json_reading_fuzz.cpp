// Feeds arbitrary texts to the JSON reader with its nesting limit. Fails when the reader and its
// value-free check disagree, when an accepted value nests past the limit, or when its own text does not
// read back as the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/json_reading.hpp"
#include "base/json_writer.hpp"

namespace {
[[noreturn]] void fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "%s\n  input: %.*s\n", what, static_cast<int>(input.size() > 200 ? 200 : input.size()),
               input.data());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = qv::parse_json(text);
  const auto checked = qv::check_json(text);
  if (static_cast<bool>(parsed) != static_cast<bool>(checked)) fail("the reader and the check disagree", text);
  if (!parsed) {
    if (parsed.error() != checked.error()) fail("the reader and the check give different texts", text);
    return 0;
  }
  const std::string written = qv::write_json_text(*parsed);
  if (qv::find_nesting_fault(written)) fail("an accepted value nests past the limit", text);
  const auto back = qv::parse_json(written);
  if (!back || *back != *parsed) fail("the value does not survive its own text", text);
  return 0;
}
