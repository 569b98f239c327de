/*
 * Words complaints about JSON values the way the reader does. describe names a value's kind,
 * quoting the value itself for scalars. check_unsigned_integer picks between the invalid-type and
 * invalid-value texts.
 */
#include "base/json_mismatch.hpp"

#include "base/json_writer.hpp"

namespace qv {
namespace {
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + write_json_text(v) + "`";
    case json::value_t::number_float: return "floating point `" + write_json_text(v) + "`";
    case json::value_t::string: return "string " + write_json_text(v);
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}
}  // namespace

std::string invalid_type_text(const json& value, const std::string& expected) {
  return "invalid type: " + describe(value) + ", expected " + expected;
}

std::string invalid_value_text(const json& value, const std::string& expected) {
  return "invalid value: " + describe(value) + ", expected " + expected;
}

Outcome<void> check_unsigned_integer(const json& value, std::uint64_t max, const std::string& expected) {
  // A signed integer counts as whole only when it is not negative. So -1 falls to the
  // invalid-value text at 703, while 1.5 or "7" fall to the invalid-type text.
  const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  if (whole) {
    // With max 4294967295 and "u32", the value 4294967296 gives "invalid value: integer
    // `4294967296`, expected u32".
    if (value.get<std::uint64_t>() > max) return Outcome<void>::fail(invalid_value_text(value, expected));
    return Outcome<void>::ok();
  }
  if (value.is_number_integer()) return Outcome<void>::fail(invalid_value_text(value, expected));
  return Outcome<void>::fail(invalid_type_text(value, expected));
}
}  // namespace qv
