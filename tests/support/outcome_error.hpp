#pragma once
#include <optional>
#include <string>

#include "base/outcome.hpp"

namespace qv::test {
// The error text of a failed outcome, or nothing for a success: one value a test compares with either.
template <class T>
std::optional<std::string> error_of(const Outcome<T>& outcome) {
  if (outcome) return std::nullopt;
  return outcome.error();
}
}  // namespace qv::test
