#pragma once
#include <cstdint>
#include <string>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// The JSON reader's words for a value it did not expect: "invalid type: null, expected a string".
std::string invalid_type_text(const json& value, const std::string& expected);
// The same for a value of the right type out of range: "invalid value: integer `-1`, expected u32".
std::string invalid_value_text(const json& value, const std::string& expected);
// Checks that `value` is a whole number from 0 to `max` (`expected` names the type, as "u32"); the failure
// says why it is not.
Outcome<void> check_unsigned_integer(const json& value, std::uint64_t max, const std::string& expected);
}  // namespace qv
