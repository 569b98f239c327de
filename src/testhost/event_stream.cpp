/*
 * Streams the page's events to connected clients as server-sent events and tells the hub when each
 * one counts as delivered. open registers a client and hooks its write and end signals, and
 * send_event appends each frame to every client and records its seq in pending_. Each written
 * chunk, each report of taken seqs arriving over a WebSocket, and each client's end runs
 * report_progress, which releases the pending seqs that no client still holds. A one-second ping
 * runs only while some client holds untaken events.
 */
#include "testhost/event_stream.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <sstream>

#include "base/json_reading.hpp"

namespace qv::testhost {
namespace {
std::set<std::string> event_names(const std::string& list) {
  std::set<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.insert(name);
  return names;
}
}  // namespace

void EventStream::open(SoupServerMessage* message, const std::string& client_name, const std::string& paced) {
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_replace(headers, "Content-Type", "text/event-stream");
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // Written chunks are released instead of kept for the whole life of the stream.
  soup_message_body_set_accumulate(body, FALSE);
  // Static storage, as SOUP_MEMORY_STATIC requires; sizeof minus 1 leaves out the terminating NUL.
  static const char hello[] = ": connected\n\n";
  soup_message_body_append(body, SOUP_MEMORY_STATIC, hello, sizeof hello - 1);
  // std::list keeps each Client at a fixed address, so the pointer handed to the signals stays
  // valid until on_gone removes it. A nameless client paces nothing, and no client gets events
  // sent before it opened.
  clients_.push_back({this, GObjectPtr<SoupServerMessage>::borrow(message), {}, false, client_name,
                      client_name.empty() ? std::set<std::string>{} : event_names(paced), {}});
  Client* client = &clients_.back();
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(&EventStream::on_wrote_chunk), client);
  g_signal_connect(message, "finished", G_CALLBACK(&EventStream::on_gone), client);
  g_signal_connect(message, "disconnected", G_CALLBACK(&EventStream::on_gone), client);
}

void EventStream::send_event(std::uint64_t seq, const std::string& name, const std::string& payload) {
  if (clients_.empty()) {
    // With no listener the event is delivered at once and kept for no later client.
    hub_.delivered(seq);
    return;
  }
  const std::string frame = "id: " + std::to_string(seq) + "\nevent: " + name + "\ndata: " + payload + "\n\n";
  pending_.push_back(seq);
  for (auto& client : clients_) {
    // A paced event stays held for this client after it is written, until a report takes it or the
    // client goes.
    if (client.paced.count(name)) client.untaken.insert(seq);
    append(client, frame, seq);
  }
  // Runs after the untaken marks, so a timer starts for the new holders.
  keep_pinging();
}

void EventStream::append(Client& client, const std::string& chunk, std::uint64_t seq) {
  // The queue mirrors the order of appended chunks; on_wrote_chunk pops one entry per chunk
  // written.
  client.unwritten.push_back(seq);
  soup_message_body_append(soup_server_message_get_response_body(client.message.get()), SOUP_MEMORY_COPY,
                           chunk.data(), chunk.size());
  soup_server_message_unpause(client.message.get());
}

EventStream::~EventStream() {
  if (ping_source_) g_source_remove(ping_source_);
  for (auto& reporter : reporters_) g_signal_handlers_disconnect_by_data(reporter.connection.get(), &reporter);
}

void EventStream::keep_pinging() {
  if (ping_source_) return;
  if (std::none_of(clients_.begin(), clients_.end(), [](const Client& c) { return !c.untaken.empty(); })) return;
  ping_source_ = g_timeout_add_seconds(1, &EventStream::ping_holders, this);
}

int EventStream::ping_holders(void* self_ptr) {
  auto* self = static_cast<EventStream*>(self_ptr);
  static const std::string ping = ":\n\n";
  bool holding = false;
  for (auto& client : self->clients_) {
    if (client.untaken.empty()) continue;
    holding = true;
    // Seq 0 marks a ping in unwritten, which report_progress skips.
    self->append(client, ping, 0);
  }
  if (holding) return G_SOURCE_CONTINUE;
  // Clearing the id lets keep_pinging start a new timer later.
  self->ping_source_ = 0;
  return G_SOURCE_REMOVE;
}

void EventStream::open_reports(SoupWebsocketConnection* connection, const std::string& client) {
  reporters_.push_back({this, GObjectPtr<SoupWebsocketConnection>::borrow(connection), client});
  Reporter* reporter = &reporters_.back();
  g_signal_connect(connection, "message", G_CALLBACK(&EventStream::on_report), reporter);
  g_signal_connect(connection, "closed", G_CALLBACK(&EventStream::on_reports_closed), reporter);
}

void EventStream::on_report(SoupWebsocketConnection*, int type, GBytes* message, void* reporter_ptr) {
  auto* reporter = static_cast<Reporter*>(reporter_ptr);
  if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(message, &size));
  // A null pointer with size 0 becomes an empty view, which fails to parse.
  const auto parsed = parse_json(std::string_view(data ? data : "", size));
  // Anything but an array of seqs reports nothing.
  if (!parsed || !parsed->is_array()) return;
  std::vector<std::uint64_t> seqs;
  for (const auto& seq : *parsed)
    if (seq.is_number_unsigned()) seqs.push_back(seq.get<std::uint64_t>());
  reporter->owner->taken(reporter->client, seqs);
}

void EventStream::on_reports_closed(SoupWebsocketConnection* connection, void* reporter_ptr) {
  auto* reporter = static_cast<Reporter*>(reporter_ptr);
  g_signal_handlers_disconnect_by_data(connection, reporter);
  // Removing the entry destroys the Reporter, so nothing may use the pointer after this.
  reporter->owner->reporters_.remove_if([&](const Reporter& r) { return &r == reporter; });
}

void EventStream::taken(const std::string& client_name, const std::vector<std::uint64_t>& seqs) {
  for (auto& client : clients_) {
    // Every client bearing that name is affected; seqs it does not hold erase nothing.
    if (client.name != client_name) continue;
    for (std::uint64_t seq : seqs) client.untaken.erase(seq);
  }
  report_progress();
}

void EventStream::on_wrote_chunk(SoupServerMessage*, void* client_ptr) {
  auto* client = static_cast<Client*>(client_ptr);
  // The hello comment is the first chunk and carries no event.
  if (!client->greeted)
    client->greeted = true;
  else if (!client->unwritten.empty())
    client->unwritten.pop_front();
  client->owner->report_progress();
}

void EventStream::on_gone(SoupServerMessage* message, void* client_ptr) {
  auto* client = static_cast<Client*>(client_ptr);
  EventStream* self = client->owner;
  // Disconnecting first means that, of finished and disconnected, only the first to fire reaches
  // the client before it is freed.
  g_signal_handlers_disconnect_by_data(message, client);
  // Dropping the client lets go of its message.
  self->clients_.remove_if([&](const Client& c) { return &c == client; });
  self->report_progress();
}

void EventStream::report_progress() {
  // Delivered: each pending event that no client still holds. A client's stream writes in order; an
  // untaken event holds back only itself.
  std::erase_if(pending_, [&](std::uint64_t seq) {
    const bool held = std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) {
      // With pings skipped and writes in order, seq is still unwritten exactly when the first
      // event seq in the queue is at most seq. Example: unwritten [0, 7, 9] with pending 5, 7, 9
      // holds 7 and 9 and delivers 5.
      auto unwritten = std::find_if(c.unwritten.begin(), c.unwritten.end(), [](std::uint64_t s) { return s != 0; });
      return (unwritten != c.unwritten.end() && *unwritten <= seq) || c.untaken.count(seq);
    });
    // An earlier seq still held while untaken lets later seqs be delivered before it.
    if (!held) hub_.delivered(seq);
    return !held;
  });
}
}  // namespace qv::testhost
