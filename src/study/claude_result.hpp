#pragma once
#include <optional>
#include <string>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// The members of the tool's closing JSON object that the run reads; all others are ignored.
struct ClaudeCodeResult {
  std::optional<std::string> result;
  std::optional<std::string> subtype;
  bool is_error = false;
};

// Whether a parsed value is the tool's result message: an object whose `type` is "result".
bool is_result_message(const json& value);

// The answer of a run that exited with code 0, from its standard output decoded as UTF-8.
Outcome<std::string> answer_from_output(const std::string& output);

// The answer of a run that exited otherwise, from its standard error decoded as UTF-8.
Outcome<std::string> answer_from_failure(const std::string& error_output);

// A failed wait for the tool as its error text.
std::string claude_wait_error(const std::string& os_error);
}  // namespace qv
