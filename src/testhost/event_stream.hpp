#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <string>

#include "base/glib_handle.hpp"
#include "core/events.hpp"

typedef struct _SoupServerMessage SoupServerMessage;

namespace qv::testhost {
// The page's events as one server-sent event stream per connected client. An event counts as delivered
// once every client has written it to its socket, or at once when no client listens (it is then lost).
class EventStream : public PageChannel {
 public:
  explicit EventStream(EventHub& hub) : hub_(hub) {}
  void open(SoupServerMessage* message);
  void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) override;

 private:
  struct Client {
    EventStream* owner;
    GObjectPtr<SoupServerMessage> message;
    std::deque<std::uint64_t> unwritten;
    bool greeted = false;
  };
  static void on_wrote_chunk(SoupServerMessage* message, void* client);
  static void on_gone(SoupServerMessage* message, void* client);
  void report_progress();

  EventHub& hub_;
  std::list<Client> clients_;
  std::deque<std::uint64_t> pending_;  // sent but not yet written by every client
};
}  // namespace qv::testhost
