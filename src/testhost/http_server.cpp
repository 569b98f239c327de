#include "testhost/http_server.hpp"

#include <libsoup/soup.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include "base/glib_handle.hpp"
#include "core/app.hpp"
#include "host/app_protocol.hpp"
#include "host/asset_table.hpp"
#include "host/file_scope.hpp"
#include "host/ipc_protocol.hpp"
#include "host/local_file.hpp"
#include "host/manifest.hpp"
#include "host/page_scripts.hpp"
#include "host/shell_services.hpp"

namespace qv::testhost {
namespace {
std::string header(SoupServerMessage* message, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
  return value ? value : "";
}

// Closes the connection without a word: what a request without the key, or from a stranger, gets.
void drop(SoupServerMessage* message) {
  GObjectPtr<GIOStream> stream(soup_server_message_steal_connection(message));
  if (!stream) return;
  g_io_stream_close(stream.get(), nullptr, nullptr);
}

void reply(SoupServerMessage* message, int status, const std::string& type, const std::string& body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

std::string query_value(GHashTable* query, const char* name) {
  const char* value = query ? static_cast<const char*>(g_hash_table_lookup(query, name)) : nullptr;
  return value ? value : "";
}

std::string request_body(SoupServerMessage* message) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}
}  // namespace

HttpServer::HttpServer(App& app, std::string key, StandInServices& services)
    : app_(app), key_(std::move(key)), events_(app.events), services_(services) {
  std::vector<std::string> hashes;
  for (const auto& script : injected_page_scripts(key_)) {
    hashes.push_back(script_hash(script));
    script_tags_ += "<script>" + script + "</script>";
  }
  policy_ = content_security_policy({"asset:", {}, "ipc:", "ipc://localhost"}, hashes);
  app_.events.attach(&events_);
}

Outcome<int> HttpServer::listen(int port) {
  server_ = soup_server_new("server-header", "quorvella-testhost", nullptr);
  soup_server_add_handler(server_, nullptr, &HttpServer::handle, this, nullptr);
  g_signal_connect(server_, "request-started", G_CALLBACK(&HttpServer::on_request_started), nullptr);
  GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), static_cast<guint16>(port)));
  GErrorSlot failure;
  if (!soup_server_listen(server_, address.get(), static_cast<SoupServerListenOptions>(0), failure.out()))
    return Outcome<int>::fail(failure.message());
  GSList* uris = soup_server_get_uris(server_);
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return Outcome<int>::ok(port_);
}

// Small answers go out at once instead of waiting for the peer's acknowledgement.
void HttpServer::on_request_started(SoupServer*, SoupServerMessage* message, void*) {
  if (GSocket* socket = soup_server_message_get_socket(message))
    g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
}

bool HttpServer::from_own_origin(SoupServerMessage* message) const {
  const std::string own = "127.0.0.1:" + std::to_string(port_);
  if (header(message, "Host") != own) return false;
  const std::string origin = header(message, "Origin");
  return origin.empty() || origin == "http://" + own;
}

bool HttpServer::has_key(SoupServerMessage* message, GHashTable* query) const {
  if (header(message, ipc::key_header) == key_) return true;
  const std::string from_query = query_value(query, "key");
  return !from_query.empty() && key_ == from_query;
}

void HttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path_c, GHashTable* query, void* self_ptr) {
  auto* self = static_cast<HttpServer*>(self_ptr);
  const std::string path = path_c ? path_c : "/";
  const std::string method = soup_server_message_get_method(message);
  if (!self->from_own_origin(message)) return drop(message);

  if (path.rfind("/ipc/", 0) == 0 && method == "POST") {
    if (!self->has_key(message, nullptr)) return drop(message);
    return self->serve_ipc(message, percent_decode(path.substr(5)));
  }
  if (path == "/events" && method == "GET") {
    if (!self->has_key(message, query)) return drop(message);
    return self->events_.open(message, query_value(query, "client"), query_value(query, "paced"));
  }
  if (path == "/events/taken" && method == "POST") {
    if (!self->has_key(message, nullptr)) return drop(message);
    return self->serve_events_taken(message);
  }
  if (path.rfind("/test/", 0) == 0) {
    if (!self->has_key(message, nullptr)) return drop(message);
    return self->serve_test_control(message, path.substr(6));
  }
  if (method != "GET" && method != "HEAD") return reply(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "text/plain", "");
  if (path.rfind("/asset/", 0) == 0) return self->serve_asset(message, path.substr(7));
  self->serve_page(message, path);
}

void HttpServer::serve_page(SoupServerMessage* message, const std::string& path) {
  AppResponse page = serve_app_path(embedded_assets(), path, policy_);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (page.security_policy) {
    soup_message_headers_replace(headers, "Content-Security-Policy", page.security_policy->c_str());
    // The shell's own scripts go first into the head, as the window injects them before the page's.
    const auto head = page.body.find("<head>");
    if (head != std::string::npos) page.body.insert(head + 6, script_tags_);
  }
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  reply(message, SOUP_STATUS_OK, page.content_type, page.body);
}

void HttpServer::serve_ipc(SoupServerMessage* message, const std::string& command) {
  soup_server_message_pause(message);
  g_object_ref(message);
  Respond respond = [message](const Answer& answer, std::uint64_t events_through) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : ipc::answer_headers(answer, events_through))
      soup_message_headers_replace(headers, name.c_str(), value.c_str());
    soup_message_headers_replace(headers, "Access-Control-Expose-Headers", ipc::exposed_answer_headers().c_str());
    reply(message, SOUP_STATUS_OK, "application/json", answer.json_body());
    soup_server_message_unpause(message);
    g_object_unref(message);
  };
  auto args = ipc::read_arguments(command, request_body(message));
  if (!args) return respond(Answer::error(args.error()), 0);
  handle_page_request(app_, services_, Request{command, *std::move(args), std::move(respond)});
}

// {client, seqs}: the paced events the page has taken.
void HttpServer::serve_events_taken(SoupServerMessage* message) {
  const json report = json::parse(request_body(message), nullptr, false);
  if (!report.is_object() || !report.contains("client") || !report["client"].is_string() ||
      !report.contains("seqs") || !report["seqs"].is_array())
    return reply(message, SOUP_STATUS_BAD_REQUEST, "text/plain", "expected {client, seqs}");
  std::vector<std::uint64_t> seqs;
  for (const auto& seq : report["seqs"])
    if (seq.is_number_unsigned()) seqs.push_back(seq.get<std::uint64_t>());
  events_.taken(report["client"].get<std::string>(), seqs);
  reply(message, SOUP_STATUS_OK, "application/json", "null");
}

void HttpServer::serve_asset(SoupServerMessage* message, const std::string& encoded_path) {
  const std::string range = header(message, "Range");
  LocalFileResponse file = serve_local_file(asset_scope(app_), percent_decode(encoded_path),
                                            range.empty() ? std::nullopt : std::optional<std::string>(range));
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : file.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  reply(message, file.status, file.content_type.empty() ? "text/plain" : file.content_type, file.body);
}

void HttpServer::serve_test_control(SoupServerMessage* message, const std::string& what) {
  if (what == "picks") {
    try {
      services_.queue_picks(json::parse(request_body(message)));
    } catch (const json::exception&) {
      return reply(message, SOUP_STATUS_BAD_REQUEST, "text/plain", "picks must be a JSON array");
    }
    return reply(message, SOUP_STATUS_OK, "application/json", "null");
  }
  if (what == "record") return reply(message, SOUP_STATUS_OK, "application/json", services_.record().dump());
  reply(message, SOUP_STATUS_NOT_FOUND, "text/plain", "");
}
}  // namespace qv::testhost
