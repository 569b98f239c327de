// Feeds arbitrary Range headers against file sizes up to the largest a file can have, and fails on any
// accepted range that lies outside the file or, open-ended, is longer than one chunk.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/range_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t file_size;
  std::memcpy(&file_size, data, 8);
  file_size &= INT64_MAX;  // st_size is an off_t
  const std::string header(reinterpret_cast<const char*>(data + 8), size - 8);

  std::uint64_t first = 0, last = 0;
  if (!qv::parse_range(header, file_size, first, last)) return 0;
  const bool open_ended = !header.empty() && header.back() == '-';
  if (first > last || last >= file_size || (open_ended && last - first >= qv::open_range_chunk)) {
    const std::string span = std::to_string(first) + "-" + std::to_string(last);
    std::fprintf(stderr, "range %s for a file of %s bytes from \"%s\"\n", span.c_str(), std::to_string(file_size).c_str(),
                 header.c_str());
    std::abort();
  }
  return 0;
}
