#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {
class AssetTable;

struct AppResponse {
  std::string body;
  std::string content_type;
  std::optional<std::string> security_policy;  // set on HTML answers
};

// Serves a path of the app origin from the embedded files, falling back to the start page.
AppResponse serve_app_path(const AssetTable& assets, std::string_view path, const std::string& html_policy);

std::string percent_decode(std::string_view text);
}  // namespace qv
