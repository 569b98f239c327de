/*
 * Receives bridge messages that the page posts through the "ipc" script message handler, and
 * answers each one by running a callback script in the same view. received drops anything that
 * comes from off the app origin, carries the wrong key or lacks a command and callback id.
 * Otherwise it parses the command's arguments and hands a Request to handle_page_request, whose
 * answer closure calls call_back with the page's callback id. register_message_channel connects
 * the signal handler and registers the "ipc" handler name on the given content manager.
 */
#include "window/webkit.message_channel.hpp"

#include <webkit/webkit.h>

#include "base/glib_handle.hpp"
#include "base/json_reading.hpp"
#include "host/ipc_protocol.hpp"
#include "host/page_request_router.hpp"
#include "host/shell_services.hpp"
#include "window/shell_context.hpp"

namespace qv::platform {
namespace {
// The answer's JSON body is spliced in as source text, and the guards make the script do nothing
// on a page without the bridge; callback 7, ok, body {"a":1} and through 3 give "...callback(7,
// true, {"a":1}, 3);".
void call_back(ShellContext& shell, std::int64_t callback, const Answer& result, std::uint64_t through) {
  const std::string script = "window.__QUORVELLA__ && window.__QUORVELLA__.callback && window.__QUORVELLA__.callback(" +
                             std::to_string(callback) + ", " + (result.ok ? "true" : "false") + ", " +
                             result.json_body() + ", " + std::to_string(through) + ");";
  // Fire and forget: no cancellable and no completion callback, so a script that fails in the page
  // is never noticed here.
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void received(WebKitUserContentManager*, JSCValue* value, gpointer shell_ptr) {
  auto& shell = *static_cast<ShellContext*>(shell_ptr);
  // Checked before anything is parsed, so a page off the app origin gets no answer at all, not
  // even an error.
  if (!on_app_origin(webkit_web_view_get_uri(shell.view)) || !jsc_value_is_object(value)) return;
  const GCharPtr text(jsc_value_to_json(value, 0));
  // A null JSON text becomes a failed outcome, so both failures leave by the same early return.
  auto parsed = text ? parse_json(text.get()) : Outcome<json>::fail("");
  if (!parsed || !parsed->is_object()) return;
  const json& message = *parsed;
  const json key = message.value("key", json());
  // A missing or wrong key is dropped without an answer, so the page learns nothing from a bad
  // key.
  if (!key.is_string() || key.get<std::string>() != shell.key) return;
  const json command = message.value("cmd", json());
  const json callback = message.value("callback", json());
  const json payload = message.value("payload", json());
  // Without a string command and an integer callback id there is nothing to answer to; a missing
  // or non-string payload is read as empty text.
  if (!command.is_string() || !callback.is_number_integer()) return;
  const std::int64_t id = callback.get<std::int64_t>();
  auto args = ipc::read_arguments(command.get<std::string>(), payload.is_string() ? payload.get<std::string>() : "");
  // Argument errors are answered at once, with 0 as the events-through value.
  if (!args) return call_back(shell, id, Answer::error(args.error()), 0);
  // The closure holds the shell by reference and the id by value, so an answer must arrive while
  // the ShellContext still lives.
  Request call{command.get<std::string>(), *std::move(args),
               [&shell, id](const Answer& result, std::uint64_t through) { call_back(shell, id, result, through); }};
  handle_page_request(shell.app, shell.services, std::move(call));
}
}  // namespace

void register_message_channel(ShellContext& shell, WebKitUserContentManager* content) {
  g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(received), &shell);
  webkit_user_content_manager_register_script_message_handler(content, "ipc", nullptr);
}
}  // namespace qv::platform
