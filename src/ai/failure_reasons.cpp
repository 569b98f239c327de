/*
 * Turns a failed service reply into text for the user: a retry wait from a header, a detail taken
 * from the JSON body, a sentence chosen by HTTP status, and bullet lines that join several
 * reasons. The functions share no state, and error_detail's result can go straight into
 * status_reason.
 */
#include "ai/failure_reasons.hpp"

#include <limits>

#include "base/json_reading.hpp"

namespace qv {
std::optional<std::uint64_t> retry_after_seconds(const std::string& value) {
  std::string_view digits = value;
  if (digits.starts_with("+")) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t seconds = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Overflow guard: with M the largest value, seconds * 10 + digit fits only while seconds <= (M
    // - digit) / 10, so a value too long for 64 bits gives none instead of wrapping.
    if (seconds > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    seconds = seconds * 10 + digit;
  }
  return seconds;
}

std::optional<std::string> error_detail(const std::string& body) {
  const auto read = parse_json(body);
  if (!read) return std::nullopt;
  const json* top = &*read;
  // A body that is a JSON array is read through its first element, and an empty array has no
  // detail.
  if (top->is_array()) {
    if (top->empty()) return std::nullopt;
    top = &top->front();
  }
  const json& parsed = *top;
  if (!parsed.is_object()) return std::nullopt;
  auto text_at = [](const json& object, const char* key) -> std::optional<std::string> {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
  };
  std::optional<std::string> detail = text_at(parsed, "message");
  // The lookup order is top-level "message", then "message" inside "error", then top-level
  // "detail". An empty or non-string value counts as absent, so
  // {"message":"","error":{"message":"quota"}} gives "quota".
  if (auto error = parsed.find("error"); !detail && error != parsed.end()) detail = text_at(*error, "message");
  if (!detail) detail = text_at(parsed, "detail");
  return detail;
}

std::string status_reason(const std::string& name, long status, const std::optional<std::string>& detail) {
  std::string reason;
  if (status == 401 || status == 403)
    reason = name + " rejected your API key.";
  else if (status == 413 || status == 422)
    reason = "That message was too big for " + name + ".";
  else if (status == 429)
    reason = name + "'s free tier is rate-limiting you.";
  else if (status == 502 || status == 503 || status == 504)
    reason = name + " is overloaded right now.";
  else
    reason = name + " had a problem answering.";
  // For example, name "X", status 429 and detail "slow down" give "X's free tier is rate-limiting
  // you. (slow down)".
  if (detail) reason += " (" + *detail + ")";
  return reason;
}

std::string bullet_reasons(const std::vector<std::string>& reasons) {
  std::string lines;
  for (const auto& reason : reasons) {
    if (!lines.empty()) lines += '\n';
    lines += "\u2022 ";
    // Line feeds become blanks so that each reason stays on one bullet line.
    for (char c : reason) lines += c == '\n' ? ' ' : c;
  }
  return lines;
}
}  // namespace qv
