/*
 * Reads JSON with a bound on depth. find_nesting_fault scans the raw text for the first bracket
 * past the limit before the library sees it. parse_json and check_json then let the library parse,
 * turning its exception or SAX failure into text without the exception prefix. The scanner tracks
 * strings and escapes so brackets inside them do not count. It also keeps the last top-level key
 * of an object, so a fault can name its member.
 */
#include "base/json_reading.hpp"

namespace qv {
namespace {
// The decoded text of a key whose raw bytes (between the quotes) are `raw`.
std::optional<std::string> key_text(std::string_view raw) {
  // Keys without a backslash are taken as they stand; escaped ones are decoded by the library as a
  // string would be, and a malformed escape yields no key.
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  json decoded = json::parse("\"" + std::string(raw) + "\"", nullptr, false);
  if (!decoded.is_string()) return std::nullopt;
  return decoded.get<std::string>();
}

// Builds nothing: the reader's checks alone, with its failure kept.
struct CheckingSax {
  std::string failure;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  // Returning false stops the parse at the first failure, whose text check_json then reports.
  bool parse_error(std::size_t, const std::string&, const json::exception& error) {
    failure = json_error_text(error);
    return false;
  }
};
}  // namespace

std::optional<NestingFault> find_nesting_fault(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, line = 1, column = 0;
  bool in_string = false, escaped = false;
  bool top_is_object = false, expect_key = false, reading_key = false;
  std::size_t key_start = 0;
  std::optional<std::string> top_key;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Columns count bytes and restart at 0 on a newline, so a line's first byte is column 1.
    if (c == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
        // Only a string that opened where a top-level key was expected is kept; a later key
        // replaces it.
        if (reading_key) top_key = key_text(text.substr(key_start, i - key_start));
        reading_key = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        // Opening any string clears expect_key until the next top-level comma, so a member's
        // string value is never taken for a key.
        reading_key = depth == 1 && top_is_object && expect_key;
        if (reading_key) key_start = i + 1;
        expect_key = false;
        break;
      case '{':
      case '[':
        // The fault lies at the bracket that pushes depth past limit: with limit 2, "[[[" faults
        // at column 3. The top-level bracket itself lies in no member, so it carries no key.
        if (++depth > limit) return NestingFault{line, column, top_is_object && depth > 1 ? top_key : std::nullopt};
        if (depth == 1) expect_key = top_is_object = c == '{';
        break;
      case '}':
      case ']':
        // A closing bracket with nothing open is ignored rather than wrapping depth below zero.
        if (depth > 0) --depth;
        break;
      case ',':
        expect_key = depth == 1 && top_is_object;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

std::string nesting_fault_text(const NestingFault& fault, std::size_t limit) {
  return "parse error at line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) +
         ": nesting deeper than " + std::to_string(limit) + " levels";
}

std::string json_error_text(const json::exception& error) {
  std::string text = error.what();
  // The prefix is erased through its first "] " only when the text starts with the library's
  // marker; any other text is kept whole.
  if (auto end = text.find("] "); text.starts_with("[json.exception.") && end != std::string::npos)
    text.erase(0, end + 2);
  return text;
}

Outcome<json> parse_json(std::string_view text, std::size_t limit) {
  // The scan runs first so the library's recursive parse never meets text deeper than limit.
  if (auto fault = find_nesting_fault(text, limit)) return Outcome<json>::fail(nesting_fault_text(*fault, limit));
  try {
    return Outcome<json>::ok(json::parse(text));
  } catch (const json::exception& error) {
    return Outcome<json>::fail(json_error_text(error));
  }
}

Outcome<void> check_json(std::string_view text, std::size_t limit) {
  if (auto fault = find_nesting_fault(text, limit)) return Outcome<void>::fail(nesting_fault_text(*fault, limit));
  CheckingSax sax;
  // Parses the same grammar through the handler, building no value.
  if (!json::sax_parse(text, &sax)) return Outcome<void>::fail(sax.failure);
  return Outcome<void>::ok();
}
}  // namespace qv
