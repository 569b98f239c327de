#pragma once
#include <map>
#include <optional>
#include <string>

namespace qv {
class FileScope;

struct LocalFileResponse {
  int status = 404;  // 200, 206, 403, 404 or 416
  std::string content_type;
  std::map<std::string, std::string> headers;
  std::string body;
};

// Serves an absolute path of the local-file protocol: only inside the admitted folders (canonical path,
// whole components), with a byte range when `range` ("bytes=a-b") asks for one. HTML gets a sandbox policy
// so a workspace page can never reach the bridge.
LocalFileResponse serve_local_file(const FileScope& scope, const std::string& path,
                                   const std::optional<std::string>& range);
}  // namespace qv
