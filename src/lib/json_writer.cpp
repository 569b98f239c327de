#include "lib/json_writer.hpp"

namespace qv {
// Strings reach the writer from parsed JSON or from checked arguments, so they hold valid UTF-8; should
// one not, the bad bytes become U+FFFD instead of throwing.
std::string write_json_file_text(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

std::string write_json_file_text(const ordered_json& value) {
  return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}
}  // namespace qv
