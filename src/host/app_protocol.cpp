/*
 * Answers requests on the app origin from the embedded asset table. serve_app_path percent-decodes
 * the URL path and tries the exact key, then ".html", then "/index.html", falling back to the
 * start page. The content type comes from the requested name's extension.
 */
#include "host/app_protocol.hpp"

#include "host/asset_table.hpp"
#include "host/content_types.hpp"

namespace qv {
namespace {
std::optional<std::string_view> known_type(std::string_view name) {
  auto extension = file_extension(name);
  return extension ? known_content_type(*extension, ContentKinds::app_page) : std::nullopt;
}

// -1 marks a character that is not a hex digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it; one too near the end, or followed by non-hex
    // characters, is kept as it is, so "%4" and "%zz" pass through unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

AppResponse serve_app_path(const AssetTable& assets, std::string_view path, const std::string& html_policy) {
  std::string name;
  if (path.empty() || path == "/") {
    name = "index.html";
  } else {
    if (path.back() == '/') path.remove_suffix(1);
    name = percent_decode(path);
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
  }
  std::string key = "/" + name;
  if (!assets.contains(key)) {
    // For example, "/docs" tries "/docs", "/docs.html" and "/docs/index.html", then "/index.html".
    if (assets.contains(key + ".html"))
      key += ".html";
    else if (assets.contains(key + "/index.html"))
      key += "/index.html";
    else
      key = "/index.html";
  }
  AppResponse response;
  // An asset that fails to unpack is answered with an empty body.
  response.body = assets.lookup(key).value_or("");
  const bool html = key.ends_with(".html");
  // A name with no known extension that lands on a page is a page.
  response.content_type = known_type(name).value_or(html ? "text/html" : kUnknownContentType);
  if (html) response.security_policy = html_policy;
  return response;
}
}  // namespace qv
