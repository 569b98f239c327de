#include "testhost/http_server.hpp"

#include <libsoup/soup.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "base/glib_handle.hpp"
#include "base/paths.hpp"
#include "base/json_reading.hpp"
#include "base/json_writer.hpp"
#include "core/app.hpp"
#include "host/app_protocol.hpp"
#include "host/asset_table.hpp"
#include "host/bridge_key.hpp"
#include "host/file_body.hpp"
#include "host/file_scope.hpp"
#include "host/ipc_protocol.hpp"
#include "host/local_file.hpp"
#include "host/manifest.hpp"
#include "host/page_request_router.hpp"
#include "host/page_scripts.hpp"
#include "host/shell_services.hpp"

namespace qv::testhost {
namespace {
// The first character of a frame grant's segment, which no encoded absolute path ("%2F…") starts with.
constexpr const char* kFrameGrantMark = "~";
constexpr std::size_t kMaxFrameGrants = 64;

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

// The body is handed over, not copied: an answer may be as large as a file's Base64.
// The same from an early handler, where the connection cannot be taken over yet: the message stops here
// (its body is never read), and from the main loop's next turn the connection gets `last_words` (a whole
// answer, or nothing) and is closed. The server itself would read the body before any answer.
void drop_before_body(SoupServerMessage* message, std::string last_words = {}) {
  struct Dropping {
    GObjectPtr<SoupServerMessage> message;
    std::string last_words;
  };
  soup_server_message_pause(message);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer dropping_ptr) -> gboolean {
        auto* dropping = static_cast<Dropping*>(dropping_ptr);
        GObjectPtr<GIOStream> stream(soup_server_message_steal_connection(dropping->message.get()));
        if (stream) {
          GOutputStream* out = g_io_stream_get_output_stream(stream.get());
          g_output_stream_write_all(out, dropping->last_words.data(), dropping->last_words.size(), nullptr, nullptr,
                                    nullptr);
          g_io_stream_close(stream.get(), nullptr, nullptr);
        }
        delete dropping;
        return G_SOURCE_REMOVE;
      },
      new Dropping{GObjectPtr<SoupServerMessage>::borrow(message), std::move(last_words)}, nullptr);
}

std::string query_value(GHashTable* query, const char* name) {
  const char* value = query ? static_cast<const char*>(g_hash_table_lookup(query, name)) : nullptr;
  return value ? value : "";
}

// A refusal sent before the body, as the last words of a dropped connection.
void refuse_before_body(SoupServerMessage* message, const std::string& status_line, const std::string& why) {
  drop_before_body(message, "HTTP/1.1 " + status_line + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                std::to_string(why.size()) + "\r\nConnection: close\r\n\r\n" + why);
}

void reply(SoupServerMessage* message, int status, const std::string& type, std::string body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_message_headers_set_content_type(soup_server_message_get_response_headers(message), type.c_str(), nullptr);
  if (body.empty()) return;
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), bytes);
  g_bytes_unref(bytes);
}

// How many times the request names `name`; a proxy and this host could read two Host headers apart.
int header_count(SoupServerMessage* message, const char* name) {
  struct Count {
    const char* name;
    int seen;
  } count{name, 0};
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(message),
      [](const char* header, const char*, gpointer count_ptr) {
        auto* c = static_cast<Count*>(count_ptr);
        if (g_ascii_strcasecmp(header, c->name) == 0) ++c->seen;
      },
      &count);
  return count.seen;
}

// The value of one cookie of the request, or "".
std::string cookie(SoupServerMessage* message, const char* name) {
  const std::string all = header(message, "Cookie");
  if (all.empty()) return "";
  GHashTable* cookies = soup_header_parse_semi_param_list(all.c_str());
  const char* value = static_cast<const char*>(g_hash_table_lookup(cookies, name));
  std::string out = value ? value : "";
  soup_header_free_param_list(cookies);
  return out;
}

bool posts_a_body(const std::string& path) {
  return path.rfind("/ipc/", 0) == 0 || path.rfind("/test/", 0) == 0;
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
  policy_ = content_security_policy({"asset:", {}, "ipc:", "ipc://localhost", ""}, hashes);
  app_.events.attach(&events_);
}

Outcome<int> HttpServer::listen(int port) {
  server_ = soup_server_new("server-header", "quorvella-testhost", nullptr);
  soup_server_add_early_handler(server_, nullptr, &HttpServer::screen, this, nullptr);
  soup_server_add_handler(server_, nullptr, &HttpServer::handle, this, nullptr);
  // A path's own handler replaces the default one, its early handler too, so the reports path is screened
  // by a handler of its own.
  soup_server_add_early_handler(server_, kReportsPath, &HttpServer::screen, this, nullptr);
  soup_server_add_websocket_handler(server_, kReportsPath, nullptr, nullptr, &HttpServer::open_reports, this, nullptr);
  g_signal_connect(server_, "request-started", G_CALLBACK(&HttpServer::on_request_started), nullptr);
  g_signal_connect(server_, "request-finished", G_CALLBACK(&HttpServer::on_request_finished), nullptr);
  GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), static_cast<guint16>(port)));
  GErrorSlot failure;
  // A socket of our own: the listener's default backlog of 10 leaves most of a burst of connections
  // unanswered.
  GObjectPtr<GSocket> socket(
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, failure.out()));
  if (!socket) return Outcome<int>::fail(failure.message());
  g_socket_set_listen_backlog(socket.get(), kListenBacklog);
  if (!g_socket_bind(socket.get(), address.get(), TRUE, failure.out()) || !g_socket_listen(socket.get(), failure.out()) ||
      !soup_server_listen_socket(server_, socket.get(), static_cast<SoupServerListenOptions>(0), failure.out()))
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

// The server leaves a kept-alive connection open after its client has closed it (CLOSE_WAIT, one
// descriptor each). So once an answer is out, the socket is watched: the client's end closes it here
// too; the next request's first bytes end the watch, and the server reads on as before.
void HttpServer::on_request_finished(SoupServer*, SoupServerMessage* message, void*) {
  GSocket* socket = soup_server_message_get_socket(message);
  if (!socket || g_socket_is_closed(socket)) return;
  GSource* watch = g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  auto readable = +[](GSocket* watched, GIOCondition, gpointer) -> gboolean {
    if (g_socket_is_closed(watched)) return G_SOURCE_REMOVE;
    char next;
    const ssize_t peeked = recv(g_socket_get_fd(watched), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
    if (peeked <= 0) g_socket_close(watched, nullptr);
    return G_SOURCE_REMOVE;
  };
  g_source_set_callback(watch, G_SOURCE_FUNC(readable), g_object_ref(socket), g_object_unref);
  g_source_attach(watch, nullptr);
  g_source_unref(watch);
}

bool HttpServer::from_own_origin(SoupServerMessage* message, const std::string& path) const {
  const std::string own = "127.0.0.1:" + std::to_string(port_);
  if (header(message, "Host") != own) return false;
  const std::string origin = header(message, "Origin");
  // A sandboxed frame's requests carry the opaque origin; local files are all it may fetch.
  if (origin == "null") return path.rfind("/asset/", 0) == 0;
  return origin.empty() || origin == "http://" + own;
}

bool HttpServer::has_key(SoupServerMessage* message, GHashTable* query) const {
  if (header(message, ipc::key_header) == key_) return true;
  const std::string from_query = query_value(query, "key");
  return !from_query.empty() && key_ == from_query;
}

bool HttpServer::has_page_key(SoupServerMessage* message) const {
  return header(message, ipc::key_header) == key_ || cookie(message, kPageCookie) == key_;
}

// Runs on the request's headers, before its body is read: a stranger's body is never taken in, and no
// body may be larger than kMaxRequestBody.
void HttpServer::screen(SoupServer*, SoupServerMessage* message, const char* path_c, GHashTable* query,
                        void* self_ptr) {
  auto* self = static_cast<HttpServer*>(self_ptr);
  const std::string path = path_c ? path_c : "/";
  if (header_count(message, "Host") != 1) return reply(message, SOUP_STATUS_BAD_REQUEST, "text/plain", "one Host header");
  if (!self->from_own_origin(message, path)) return drop_before_body(message);
  if (path == kReportsPath && !self->has_key(message, query)) return drop_before_body(message);
  if (!posts_a_body(path)) return;
  if (!self->has_key(message, nullptr)) return drop_before_body(message);
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CHUNKED)
    return refuse_before_body(message, "411 Length Required", "a request body needs its length");
  if (soup_message_headers_get_content_length(headers) > static_cast<goffset>(kMaxRequestBody))
    return refuse_before_body(message, "413 Payload Too Large", "the request body is too large");
}

void HttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path_c, GHashTable* query, void* self_ptr) {
  auto* self = static_cast<HttpServer*>(self_ptr);
  const std::string path = path_c ? path_c : "/";
  const std::string method = soup_server_message_get_method(message);

  if (path.rfind("/ipc/", 0) == 0 && method == "POST") {
    if (!self->has_key(message, nullptr)) return drop(message);
    return self->serve_ipc(message, percent_decode(path.substr(5)));
  }
  if (path == "/events" && method == "GET") {
    if (!self->has_key(message, query)) return drop(message);
    return self->events_.open(message, query_value(query, "client"), query_value(query, "paced"));
  }
  if (path.rfind("/test/", 0) == 0) {
    if (!self->has_key(message, nullptr)) return drop(message);
    return self->serve_test_control(message, path.substr(6));
  }
  if (method != "GET" && method != "HEAD") return reply(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "text/plain", "");
  if (path.rfind("/asset/", 0) == 0) return self->serve_asset_request(message, path.substr(7));
  self->serve_page(message, path, query);
}

// The page holds the bridge key, so only the harness that read the key gets it: by the key header, by
// the cookie its first load was given, or by that first load's "?key=", which is answered with the
// cookie and sent on to the same address without the key. Scripts and styles hold no secret.
void HttpServer::serve_page(SoupServerMessage* message, const std::string& path, GHashTable* query) {
  AppResponse page = serve_app_path(embedded_assets(), path, policy_);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (page.security_policy && !has_page_key(message)) {
    if (!has_key(message, query)) return reply(message, SOUP_STATUS_FORBIDDEN, "text/plain", "this page needs the test host's key");
    GHashTable* rest = g_hash_table_new(g_str_hash, g_str_equal);
    GHashTableIter entries;
    gpointer name, value;
    g_hash_table_iter_init(&entries, query);
    while (g_hash_table_iter_next(&entries, &name, &value))
      if (std::string_view(static_cast<const char*>(name)) != "key") g_hash_table_insert(rest, name, value);
    GCharPtr rest_text(soup_form_encode_hash(rest));
    g_hash_table_unref(rest);
    const std::string target = path + (rest_text && *rest_text.get() ? "?" + std::string(rest_text.get()) : "");
    soup_message_headers_replace(headers, "Set-Cookie",
                                 (std::string(kPageCookie) + "=" + key_ + "; Path=/; HttpOnly; SameSite=Strict").c_str());
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_message_headers_replace(headers, "Location", target.c_str());
    return reply(message, SOUP_STATUS_SEE_OTHER, "text/plain", "");
  }
  if (page.security_policy) {
    // A new app page replaces the last one.
    app_.page_replaced();
    soup_message_headers_replace(headers, "Content-Security-Policy", page.security_policy->c_str());
    // The shell's own scripts go first into the head, as the window injects them before the page's.
    const auto head = page.body.find("<head>");
    if (head != std::string::npos) page.body.insert(head + 6, script_tags_);
  }
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  reply(message, SOUP_STATUS_OK, page.content_type, std::move(page.body));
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

// The reports of a client of the event stream, named by the query's "client" (its key checked in `screen`).
void HttpServer::open_reports(SoupServer*, SoupServerMessage* message, const char*, SoupWebsocketConnection* connection,
                              void* self_ptr) {
  const char* query_text = g_uri_get_query(soup_server_message_get_uri(message));
  GHashTable* query = query_text ? soup_form_decode(query_text) : nullptr;
  static_cast<HttpServer*>(self_ptr)->events_.open_reports(connection, query_value(query, "client"));
  if (query) g_hash_table_unref(query);
}

void HttpServer::serve_asset_request(SoupServerMessage* message, const std::string& rest) {
  if (rest.starts_with(kFrameGrantMark)) {
    const auto slash = rest.find('/');
    const std::string secret = rest.substr(1, slash == std::string::npos ? 0 : slash - 1);
    const std::string encoded = slash == std::string::npos ? "" : rest.substr(slash + 1);
    const auto grant = std::find_if(frame_grants_.begin(), frame_grants_.end(),
                                    [&](const auto& g) { return g.first == secret; });
    if (grant == frame_grants_.end() || !path_within(grant->second, percent_decode(encoded)))
      return reply(message, SOUP_STATUS_FORBIDDEN, "text/plain", "");
    return serve_asset(message, encoded);
  }
  // Workspace files are the page's alone: a page of another origin may not load, probe or run them.
  if (!has_page_key(message)) return reply(message, SOUP_STATUS_FORBIDDEN, "text/plain", "");
  if (header(message, "Sec-Fetch-Dest") != "iframe") return serve_asset(message, rest);
  const std::string decoded = percent_decode(rest);
  const auto cut = decoded.rfind('/');
  if (cut == std::string::npos || cut == 0 || !decoded.starts_with('/')) return serve_asset(message, rest);
  const std::string secret = make_path_secret();
  frame_grants_.emplace_back(secret, decoded.substr(0, cut));
  if (frame_grants_.size() > kMaxFrameGrants) frame_grants_.pop_front();
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  // Soup hands the path over decoded: the address is encoded again, its leading "/" as "%2F" like the page's own.
  const GCharPtr encoded(g_uri_escape_string(decoded.c_str() + 1, "/", FALSE));
  const std::string location = "/asset/" + std::string(kFrameGrantMark) + secret + "/%2F" + encoded.get();
  soup_message_headers_replace(headers, "Location", location.c_str());
  reply(message, SOUP_STATUS_SEE_OTHER, "text/plain", "");
}

void HttpServer::serve_asset(SoupServerMessage* message, const std::string& encoded_path) {
  const std::string range = header(message, "Range");
  LocalFileResponse file = serve_local_file(asset_scope(app_), percent_decode(encoded_path),
                                            range.empty() ? std::nullopt : std::optional<std::string>(range));
  send_local_file(message, std::move(file));
}

void HttpServer::serve_test_control(SoupServerMessage* message, const std::string& what) {
  if (what == "picks") {
    auto picks = parse_json(request_body(message));
    if (!picks || !picks->is_array()) return reply(message, SOUP_STATUS_BAD_REQUEST, "text/plain", "picks must be a JSON array");
    services_.queue_picks(*picks);
    return reply(message, SOUP_STATUS_OK, "application/json", "null");
  }
  if (what == "record") return reply(message, SOUP_STATUS_OK, "application/json", write_json_text(services_.record()));
  if (what == "commands")
    return reply(message, SOUP_STATUS_OK, "application/json", write_json_text(json(app_.commands.names())));
  reply(message, SOUP_STATUS_NOT_FOUND, "text/plain", "");
}
}  // namespace qv::testhost
