#pragma once
#include <webkit/webkit.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::platform {
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Finishes a scheme request with a status, a content type, headers and a body.
void finish_request(WebKitURISchemeRequest* request, unsigned status, const std::string& content_type,
                    const HeaderList& headers, std::string body);
// The same with a stream of `length` bytes as the body.
void finish_request_stream(WebKitURISchemeRequest* request, unsigned status, const std::string& content_type,
                           const HeaderList& headers, GInputStream* body, gint64 length);
// One request header, or nothing.
const char* request_header(WebKitURISchemeRequest* request, const char* name);
}  // namespace qv::platform
