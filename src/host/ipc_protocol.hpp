#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.hpp"
#include "base/outcome.hpp"
#include "core/answer.hpp"

// What both shells do with a command request from the page: POST <command> with the bridge key in a header
// and the arguments as a JSON body, answered with a status header and the answer's JSON body
// (`Answer::json_body()`).
namespace qv::ipc {
using HeaderList = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* key_header = "X-Quorvella-Key";
inline constexpr const char* callback_header = "X-Quorvella-Callback";
inline constexpr const char* error_header = "X-Quorvella-Error";
inline constexpr const char* status_header = "X-Quorvella-Status";
inline constexpr const char* events_through_header = "X-Quorvella-Events-Through";

// The arguments in a request body: {} when the body is empty; the error answer when it is not JSON.
Outcome<json> read_arguments(std::string_view command, std::string_view body);

// The answer's own headers: its status ("ok" or "error") and the last event sent before it.
HeaderList answer_headers(const Answer& answer, std::uint64_t events_through);
// The value of Access-Control-Expose-Headers that lets the page's script read them.
std::string exposed_answer_headers();

// What a page on another origin (the window's app origin) needs on the preflight and on every answer: its
// origin allowed, the request headers accepted, the answer's headers exposed, and no caching.
HeaderList cross_origin_headers(std::string_view page_origin);
}  // namespace qv::ipc
