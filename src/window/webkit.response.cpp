/*
 * Finishes WebKit custom-scheme requests with an HTTP-style response built from a status, content
 * type, extra headers and a body, either as a stream or from an owned string. It also reads single
 * request headers.
 */
#include "window/webkit.response.hpp"

#include <libsoup/soup.h>

#include "base/glib_handle.hpp"

namespace qv::platform {
void finish_request_stream(WebKitURISchemeRequest* request, unsigned status, const std::string& content_type,
                           const HeaderList& headers, GInputStream* body, gint64 length) {
  // The response takes its own reference to the body stream.
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(body, length));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // Content-Type goes both on the response and into the headers; extra headers are appended, so a
  // repeated name adds a value and does not replace one.
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", content_type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_request(WebKitURISchemeRequest* request, unsigned status, const std::string& content_type,
                    const HeaderList& headers, std::string body) {
  const auto length = static_cast<gint64>(body.size());
  // The string moves to the heap and is deleted by the GBytes free function, so its bytes stay
  // valid for as long as WebKit reads the stream, with no copy.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference to the bytes.
  g_bytes_unref(bytes);
  finish_request_stream(request, status, content_type, headers, stream.get(), length);
}

const char* request_header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // Null when the request has no headers or lacks this one.
  return headers ? soup_message_headers_get_one(headers, name) : nullptr;
}
}  // namespace qv::platform
