#pragma once
#include <optional>
#include <string>
#include <utility>

#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "base/outcome.hpp"

namespace qv {
// What a command answers: a JSON value on success, or an error text.
struct Answer {
  bool ok = true;
  json value;
  // A success already written as JSON text (key order kept, no value built first); `value` is then null.
  std::optional<std::string> json_text;

  static Answer success(json v = nullptr) { return {true, std::move(v), std::nullopt}; }
  static Answer success_text(std::string text) { return {true, nullptr, std::move(text)}; }
  static Answer error(std::string text) { return {false, json(std::move(text)), std::nullopt}; }
  // Null on success, else the error text.
  static Answer from(const Outcome<void>& done) { return done ? success() : error(done.error()); }
  // The answer as the JSON text the page receives; every shell sends this.
  std::string json_body() const { return json_text ? *json_text : write_json_text(value); }
};
}  // namespace qv
