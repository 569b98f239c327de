#pragma once
#include <string>
#include <utility>

#include "lib/json.hpp"

namespace qv {
// What a command answers: a JSON value on success, or an error text.
struct Answer {
  bool ok = true;
  json value;

  static Answer success(json v = nullptr) { return {true, std::move(v)}; }
  static Answer error(std::string text) { return {false, json(std::move(text))}; }
};
}  // namespace qv
