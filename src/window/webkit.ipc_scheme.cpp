/*
 * Handles ipc: requests that carry the page's commands. serve_ipc_request answers a preflight with
 * 204. A request failing the origin, view, key or method checks is held without an answer.
 * Otherwise a POST body, if any, is read asynchronously into memory. run_command parses the
 * arguments and hands a Request to handle_page_request, whose callback writes the JSON answer.
 * Each request is held by a shared pointer, so it stays alive until answered or cleared.
 */
#include "window/webkit.ipc_scheme.hpp"

#include <webkit/webkit.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/glib_handle.hpp"
#include "host/app_protocol.hpp"
#include "host/ipc_protocol.hpp"
#include "host/page_request_router.hpp"
#include "host/shell_services.hpp"
#include "window/shell_context.hpp"
#include "window/webkit.response.hpp"
#include "window/webkit.scheme.hpp"

namespace qv::platform {
namespace {
using RequestRef = std::shared_ptr<GObjectPtr<WebKitURISchemeRequest>>;

// Dropped requests stay pending, so the page's promise never settles; they go with the page.
std::vector<RequestRef>& dropped_requests() {
  // A function-local static, created on first use.
  static std::vector<RequestRef> dropped;
  return dropped;
}

// All three must hold: the Origin header is exactly the app origin, the request came from the
// shell's own view, and that view is on the app origin now.
bool from_our_page(ShellContext& shell, WebKitURISchemeRequest* request) {
  const char* origin = request_header(request, "Origin");
  return origin && std::strcmp(origin, kAppOrigin) == 0 && webkit_uri_scheme_request_get_web_view(request) == shell.view &&
         on_app_origin(webkit_web_view_get_uri(shell.view));
}

struct BodyRead {
  ShellContext* shell;
  RequestRef request;
  std::string command;
  GObjectPtr<GOutputStream> sink;
};

// `events_through` goes into the answer headers; it is 0 when the command never ran.
void answer(const RequestRef& request, const Answer& result, std::uint64_t events_through) {
  HeaderList headers = ipc::cross_origin_headers(kAppOrigin);
  for (auto& header : ipc::answer_headers(result, events_through)) headers.push_back(std::move(header));
  finish_request(request->get(), 200, "application/json", headers, result.json_body());
}

void run_command(ShellContext& shell, const RequestRef& request, std::string command, std::string_view body) {
  auto args = ipc::read_arguments(command, body);
  // Argument errors are answered at once, with 0 as the event count.
  if (!args) return answer(request, Answer::error(args.error()), 0);
  Request call{std::move(command), *std::move(args),
               [request](const Answer& result, std::uint64_t through) { answer(request, result, through); }};
  handle_page_request(shell.app, shell.services, std::move(call));
}

void body_read(GObject* source, GAsyncResult* result, gpointer read_ptr) {
  // Taking ownership frees `read` on every return path.
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(read_ptr));
  if (g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, nullptr) < 0) {
    answer(read->request, Answer::error("the request body could not be read"), 0);
    return;
  }
  auto* memory = G_MEMORY_OUTPUT_STREAM(read->sink.get());
  // The view points into the memory stream that `read` owns, so it is valid only until this
  // function returns.
  std::string_view body(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                        g_memory_output_stream_get_data_size(memory));
  run_command(*read->shell, read->request, std::move(read->command), body);
}

void serve_ipc_request(WebKitURISchemeRequest* raw, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  auto request = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(GObjectPtr<WebKitURISchemeRequest>::borrow(raw));
  const char* method = webkit_uri_scheme_request_get_http_method(raw);
  // Answered before the checks, since a preflight carries no key header.
  if (method && std::strcmp(method, "OPTIONS") == 0) {
    finish_request(raw, 204, "text/plain", ipc::cross_origin_headers(kAppOrigin), "");
    return;
  }
  const char* key = request_header(raw, ipc::key_header);
  // A request failing any check is kept unanswered, not refused.
  if (!from_our_page(shell, raw) || !key || shell.key != key || !method || std::strcmp(method, "POST") != 0) {
    dropped_requests().push_back(request);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(raw);
  // The command is the decoded path without its leading "/": "/open%20file" becomes "open file".
  std::string command = percent_decode(path && path[0] == '/' ? path + 1 : (path ? path : ""));
  GInputStream* body = webkit_uri_scheme_request_get_http_body(raw);
  // With no body, the command runs at once with empty arguments text.
  if (!body) {
    run_command(shell, request, std::move(command), "");
    return;
  }
  auto* read = new BodyRead{&shell, request, std::move(command),
                            GObjectPtr<GOutputStream>(g_memory_output_stream_new_resizable())};
  // The splice closes both streams when done; body_read takes ownership of `read`.
  g_output_stream_splice_async(read->sink.get(), body,
                               static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                     G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                               G_PRIORITY_DEFAULT, nullptr, body_read, read);
}
}  // namespace

// Releases the references held to unanswered requests.
void forget_dropped_requests() { dropped_requests().clear(); }

void register_ipc_scheme(ShellContext& shell) { register_secure_scheme(shell, "ipc", serve_ipc_request); }
}  // namespace qv::platform
