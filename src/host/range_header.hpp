#pragma once
#include <cstdint>
#include <string>

namespace qv {
// An open-ended range is answered with at most this much, so seeking in a long video stays cheap.
inline constexpr std::uint64_t open_range_chunk = 4 * 1024 * 1024;

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of `size` bytes: the span [first, last] it asks
// for, inside the file. False when unsatisfiable; `first` and `last` are then not to be used.
bool parse_range(const std::string& header, std::uint64_t size, std::uint64_t& first, std::uint64_t& last);
}  // namespace qv
