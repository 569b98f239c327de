/*
 * Reads a single-range Range header against a known file size into inclusive bounds that lie
 * inside the file.
 */
#include "host/range_header.hpp"

#include <algorithm>
#include <cctype>

namespace qv {
bool parse_range(const std::string& header, std::uint64_t size, std::uint64_t& first, std::uint64_t& last) {
  const std::string prefix = "bytes=";
  // Only one range is accepted: any comma refuses the header, and the "bytes=" prefix must match
  // exactly, case included.
  if (header.compare(0, prefix.size(), prefix) != 0 || header.find(',') != std::string::npos) return false;
  const std::string span = header.substr(prefix.size());
  const auto dash = span.find('-');
  // An empty file satisfies no range at all.
  if (dash == std::string::npos || size == 0) return false;
  const std::string a = span.substr(0, dash), b = span.substr(dash + 1);
  auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
  auto number = [&digit](const std::string& s, std::uint64_t& out) {
    // A limit of 19 digits keeps any accepted number below 2^64, so stoull neither overflows nor
    // throws.
    if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), digit)) return false;
    out = std::stoull(s);
    return true;
  };
  if (a.empty()) {
    std::uint64_t suffix;
    if (!number(b, suffix) || suffix == 0) return false;
    // Suffix form: bytes=-500 on a 1000-byte file gives 500-999, and a suffix larger than the file
    // gives the whole file.
    first = suffix >= size ? 0 : size - suffix;
    last = size - 1;
    return true;
  }
  if (!number(a, first) || first >= size) return false;
  if (b.empty()) {
    // An open end is capped at open_range_chunk: bytes=0- on a 10 MiB file gives 0-4194303.
    last = std::min(size - 1, first + open_range_chunk - 1);
  } else {
    if (!number(b, last) || last < first) return false;
    // An end past the file is cut to its last byte: bytes=0-9999 on a 1000-byte file gives 0-999.
    last = std::min(last, size - 1);
  }
  return true;
}
}  // namespace qv
