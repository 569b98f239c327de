/*
 * Turns a command request's body into its arguments and builds the headers sent with every answer.
 * read_arguments screens the raw text for nesting that is too deep before any JSON value is built,
 * naming the top-level key when the fault lies inside one. The header builders share the
 * header-name constants, so the exposed list names exactly the two headers answer_headers sends.
 */
#include "host/ipc_protocol.hpp"

#include "base/json_reading.hpp"

namespace qv::ipc {
Outcome<json> read_arguments(std::string_view command, std::string_view body) {
  // An empty body counts as no arguments, an empty object, rather than as a parse error.
  if (body.empty()) return Outcome<json>::ok(json::object());
  // Too deep a value is an argument error of its member, found before anything is built.
  if (auto fault = find_nesting_fault(body)) {
    const std::string why = "nesting deeper than " + std::to_string(kJsonNestingLimit) + " levels";
    if (fault->top_key)
      return Outcome<json>::fail("invalid args `" + *fault->top_key + "` for command `" + std::string(command) + "`: " + why);
    return Outcome<json>::fail("invalid JSON body for command " + std::string(command) + ": " + why);
  }
  // Reached only when nesting is within kJsonNestingLimit, so a parse failure here is plain
  // malformed JSON.
  auto args = parse_json(body);
  if (!args) return Outcome<json>::fail("invalid JSON body for command " + std::string(command));
  return args;
}

HeaderList answer_headers(const Answer& answer, std::uint64_t events_through) {
  // Any answer that is not ok is reported as "error"; events_through goes out as decimal text.
  return {{status_header, answer.ok ? "ok" : "error"}, {events_through_header, std::to_string(events_through)}};
}

std::string exposed_answer_headers() { return std::string(status_header) + ", " + events_through_header; }

HeaderList cross_origin_headers(std::string_view page_origin) {
  return {{"Access-Control-Allow-Origin", std::string(page_origin)},
          {"Access-Control-Allow-Headers",
           std::string("Content-Type, ") + key_header + ", " + callback_header + ", " + error_header},
          {"Access-Control-Expose-Headers", exposed_answer_headers()},
          {"Cache-Control", "no-store"}};
}
}  // namespace qv::ipc
