#pragma once
#include <optional>
#include <string>

namespace qv {
class App;
}

namespace qv::platform {
// WebKit's media player fetches only http(s) and blob addresses, never a custom scheme, so the page's audio
// and video come from this loopback server: the local-file protocol's files and rules, under a path secret
// of this launch, answered only to requests naming the server's own address as their Host. Answers the
// address the page puts the encoded path after ("http://127.0.0.1:PORT/SECRET/"), or why it could not
// listen. Serves on the main context for the rest of the process.
struct MediaServer {
  std::string base;
  std::string origin;  // "http://127.0.0.1:PORT", for the page's media policy
};
std::optional<MediaServer> start_media_server(App& app, std::string& failure);
}  // namespace qv::platform
