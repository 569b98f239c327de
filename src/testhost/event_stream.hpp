#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "base/glib_handle.hpp"
#include "core/events.hpp"

typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace qv::testhost {
// The page's events as one server-sent event stream per connected client. An event counts as delivered
// once every client has written it to its socket, or at once when no client listens (it is then lost).
// A client that names itself and its paced events when it connects holds each paced event until it reports
// it taken (as the window waits for the page's handlers), or until its stream closes. Its reports come over a
// WebSocket of their own, each message a JSON array of the seqs taken since the last.
class EventStream : public PageChannel {
 public:
  explicit EventStream(EventHub& hub) : hub_(hub) {}
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  // `client` and `paced` (comma-separated event names) are empty for a client that reports nothing.
  void open(SoupServerMessage* message, const std::string& client, const std::string& paced);
  void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) override;
  // The reports of `client`, for as long as the connection stays open.
  void open_reports(SoupWebsocketConnection* connection, const std::string& client);

 private:
  struct Client {
    EventStream* owner;
    GObjectPtr<SoupServerMessage> message;
    std::deque<std::uint64_t> unwritten;  // chunks in the socket's queue: event seqs, 0 for a ping
    bool greeted = false;
    std::string name;
    std::set<std::string> paced;
    std::set<std::uint64_t> untaken;
  };
  struct Reporter {
    EventStream* owner;
    GObjectPtr<SoupWebsocketConnection> connection;
    std::string client;
  };
  static void on_report(SoupWebsocketConnection* connection, int type, GBytes* message, void* reporter);
  static void on_reports_closed(SoupWebsocketConnection* connection, void* reporter);
  void taken(const std::string& client, const std::vector<std::uint64_t>& seqs);
  static void on_wrote_chunk(SoupServerMessage* message, void* client);
  static void on_gone(SoupServerMessage* message, void* client);
  static int ping_holders(void* self);
  void append(Client& client, const std::string& chunk, std::uint64_t seq);
  void keep_pinging();
  void report_progress();

  EventHub& hub_;
  std::list<Client> clients_;
  std::list<Reporter> reporters_;
  std::deque<std::uint64_t> pending_;  // sent but not yet written by every client
  // While a client holds untaken events, a comment goes to it every second: only a write notices that a
  // client has gone, and a gone client must let go of what it holds.
  unsigned ping_source_ = 0;
};
}  // namespace qv::testhost
