/*
 * Streams a FileSpan as an HTTP response body through libsoup, one piece at a time.
 * stream_file_body sets the Content-Length and completes at once for an empty span or a HEAD
 * request. Otherwise it ties a heap Streaming record to the message's signals and appends the
 * first pieces. Each "wrote-chunk" then appends one more piece until the span is empty and the
 * body is completed. The record is freed on "finished" or "disconnected"; send_local_file applies
 * the headers, status and content type before handing the body on.
 */
#include "host/file_body.hpp"

#include <libsoup/soup.h>

#include <string>
#include <utility>

#include "base/glib_handle.hpp"

namespace qv {
namespace {
// 256 KiB per piece; two pieces are appended at the start, and each written chunk adds one more.
constexpr std::size_t kPiece = 256 * 1024;
constexpr int kPiecesInFlight = 2;

struct Streaming {
  GObjectPtr<SoupServerMessage> message;
  FileSpan span;
  bool complete = false;
};

// Appends the next piece, or completes the body once the span is sent. A file that can no longer be read
// ends the connection: the peer sees the body cut short of its length.
void append_piece(Streaming& streaming) {
  SoupServerMessage* message = streaming.message.get();
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // Once the body is completed or the connection is cut, later "wrote-chunk" signals must neither
  // append nor complete the body a second time.
  if (streaming.complete) return;
  if (streaming.span.left() == 0) {
    streaming.complete = true;
    soup_message_body_complete(body);
    soup_server_message_unpause(message);
    return;
  }
  // The piece lives on the heap so the GBytes below can take it over without a copy and free it
  // through its free function.
  auto* piece = new std::string(kPiece, '\0');
  auto read = streaming.span.read(piece->data(), piece->size());
  // A read error, or zero bytes while the span still reports bytes left, closes the stolen
  // connection; any error from closing is ignored.
  if (!read || *read == 0) {
    delete piece;
    streaming.complete = true;
    GObjectPtr<GIOStream> connection(soup_server_message_steal_connection(message));
    if (connection) g_io_stream_close(connection.get(), nullptr, nullptr);
    return;
  }
  // Shrinks to the bytes actually read: for a 300 KiB file the second piece is 300 − 256 = 44 KiB.
  piece->resize(*read);
  GBytes* bytes = g_bytes_new_with_free_func(piece->data(), piece->size(),
                                             [](gpointer owned) { delete static_cast<std::string*>(owned); }, piece);
  soup_message_body_append_bytes(body, bytes);
  g_bytes_unref(bytes);
  soup_server_message_unpause(message);
}

void on_wrote_chunk(SoupServerMessage*, gpointer streaming) { append_piece(*static_cast<Streaming*>(streaming)); }

void on_done(SoupServerMessage* message, gpointer streaming) {
  // Every handler holding this record is disconnected before it is freed, so the other of
  // "finished" and "disconnected" cannot reach freed memory.
  g_signal_handlers_disconnect_by_data(message, streaming);
  delete static_cast<Streaming*>(streaming);
}
}  // namespace

void stream_file_body(SoupServerMessage* message, FileSpan span) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_set_content_length(headers, static_cast<goffset>(span.left()));
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  // A HEAD request still gets the full span's Content-Length, but no body.
  if (span.left() == 0 || std::string(soup_server_message_get_method(message)) == "HEAD") {
    soup_message_body_complete(body);
    return;
  }
  // Written pieces are let go at once.
  soup_message_body_set_accumulate(body, FALSE);
  auto* streaming = new Streaming{GObjectPtr<SoupServerMessage>::borrow(message), std::move(span)};
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(on_wrote_chunk), streaming);
  g_signal_connect(message, "finished", G_CALLBACK(on_done), streaming);
  g_signal_connect(message, "disconnected", G_CALLBACK(on_done), streaming);
  for (int i = 0; i < kPiecesInFlight; ++i) append_piece(*streaming);
}

void send_local_file(SoupServerMessage* message, LocalFileResponse file) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // `replace` lets a header from the file response override one already set under the same name.
  for (const auto& [name, value] : file.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  soup_server_message_set_status(message, static_cast<guint>(file.status), nullptr);
  // An empty content type is sent as "text/plain".
  soup_message_headers_set_content_type(headers, file.content_type.empty() ? "text/plain" : file.content_type.c_str(),
                                        nullptr);
  stream_file_body(message, std::move(file.body));
}
}  // namespace qv
