#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "base/outcome.hpp"
#include "testhost/event_stream.hpp"
#include "testhost/stand_in_services.hpp"

typedef struct _SoupServer SoupServer;
typedef struct _GHashTable GHashTable;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace qv {
class App;
}

namespace qv::testhost {
// The page, the IPC protocol, the event stream and the local-file protocol over HTTP on 127.0.0.1.
class HttpServer {
 public:
  HttpServer(App& app, std::string key, StandInServices& services);
  // Listens on 127.0.0.1:`port` (0: any free port); answers the port.
  Outcome<int> listen(int port);

  // The largest request body taken in, and the connections waiting to be accepted.
  static constexpr std::size_t kMaxRequestBody = 512 * 1024 * 1024;
  static constexpr int kListenBacklog = 4096;
  // The cookie that carries the key on the page's later loads; HttpOnly, so no script reads it.
  static constexpr const char* kPageCookie = "quorvella-key";
  // The WebSocket on which a client of the event stream reports the paced events it has taken.
  static constexpr const char* kReportsPath = "/events/taken";

 private:
  static void on_request_started(SoupServer*, SoupServerMessage* message, void*);
  static void on_request_finished(SoupServer*, SoupServerMessage* message, void*);
  static void screen(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, void* self);
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, void* self);
  static void open_reports(SoupServer*, SoupServerMessage* message, const char* path,
                           SoupWebsocketConnection* connection, void* self);
  bool from_own_origin(SoupServerMessage* message, const std::string& path) const;
  bool has_key(SoupServerMessage* message, GHashTable* query) const;
  // The key by its header or by the cookie the page's first load was given.
  bool has_page_key(SoupServerMessage* message) const;
  void serve_page(SoupServerMessage* message, const std::string& path, GHashTable* query);
  void serve_ipc(SoupServerMessage* message, const std::string& command);
  // A workspace file for the page, which holds the key. A frame's page, which has an opaque origin and so
  // is sent no cookie for what it loads, is sent on to an address under a grant: what lies beneath its
  // own folder, and nothing else, is served there without the key.
  void serve_asset_request(SoupServerMessage* message, const std::string& rest);
  void serve_asset(SoupServerMessage* message, const std::string& encoded_path);
  void serve_test_control(SoupServerMessage* message, const std::string& what);

  App& app_;
  std::string key_;
  std::string policy_;
  std::string script_tags_;
  int port_ = 0;
  SoupServer* server_ = nullptr;
  EventStream events_;
  StandInServices& services_;
  // The latest frames' grants, newest last: path secret and the folder it opens.
  std::deque<std::pair<std::string, std::string>> frame_grants_;
};
}  // namespace qv::testhost
