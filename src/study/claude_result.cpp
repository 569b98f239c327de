/*
 * Turns the tool's captured output into an answer text or an error text. After exit code 0,
 * standard output is decoded lossily as UTF-8 and trimmed: a JSON object whose type is "result"
 * gives its result member or an error built from subtype and is_error, and any other output is the
 * answer as it stands. After any other exit, the trimmed standard error is the error text.
 */
#include "study/claude_result.hpp"

#include "base/json_reading.hpp"
#include "base/utf8.hpp"
#include "base/utf8_text.hpp"

namespace qv {
namespace {
// A missing member and one that is not a string both read as nullopt, so a numeric "result" counts
// as absent.
std::optional<std::string> text_member(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

ClaudeCodeResult read_result(const json& message) {
  ClaudeCodeResult result;
  result.result = text_member(message, "result");
  result.subtype = text_member(message, "subtype");
  auto flag = message.find("is_error");
  // Only a boolean true sets is_error; a missing member or the string "true" leaves it false.
  result.is_error = flag != message.end() && flag->is_boolean() && flag->get<bool>();
  return result;
}

// The output as one JSON value, nesting limited; discarded when it is none.
json parsed(const std::string& text) {
  auto read = parse_json(text);
  // Text that is not one JSON value becomes the discarded value, which is not an object, so
  // is_result_message rejects it.
  return read ? *std::move(read) : json(json::value_t::discarded);
}
}  // namespace

bool is_result_message(const json& value) {
  if (!value.is_object()) return false;
  auto type = value.find("type");
  return type != value.end() && type->is_string() && type->get_ref<const std::string&>() == "result";
}

Outcome<std::string> answer_from_output(const std::string& output) {
  const std::string decoded = decode_utf8_lossy(output);
  const std::string trimmed(trim_white_space(decoded));
  if (trimmed.empty()) return Outcome<std::string>::fail("Claude Code returned nothing");
  const json message = parsed(trimmed);
  // Plain text and JSON of any other shape alike are the answer as they stand, already trimmed.
  if (!is_result_message(message)) return Outcome<std::string>::ok(trimmed);
  const ClaudeCodeResult result = read_result(message);
  if (result.result) return Outcome<std::string>::ok(*result.result);
  // A result string wins over is_error, and a missing subtype is checked before is_error. Example:
  // subtype "s" with is_error true fails with "Claude Code stopped early (s)".
  if (!result.subtype) return Outcome<std::string>::fail("Claude Code didn't return a result");
  if (result.is_error) return Outcome<std::string>::fail("Claude Code stopped early (" + *result.subtype + ")");
  return Outcome<std::string>::fail("Claude Code didn't return a result (subtype: " + *result.subtype + ")");
}

Outcome<std::string> answer_from_failure(const std::string& error_output) {
  const std::string decoded = decode_utf8_lossy(error_output);
  const std::string trimmed(trim_white_space(decoded));
  // Empty or white-space-only error output gets the fixed text instead.
  return Outcome<std::string>::fail(trimmed.empty() ? "Claude Code exited with an error" : trimmed);
}

std::string claude_wait_error(const std::string& os_error) { return "Claude Code didn't finish: " + os_error; }
}  // namespace qv
