#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "config/config_state.hpp"
#include "core/app.hpp"
#include "files/file_commands.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv::test {
// What a command answers for a path that names nothing.
inline const std::string kMissing = "No such file or directory (os error 2)";

// The file commands over a workspace folder "ws" in a temporary folder, with settings that name it.
class FileCommandFixture {
 public:
  explicit FileCommandFixture(const std::filesystem::path& base) : ws(base / "ws") {
    std::filesystem::create_directories(ws);
    register_file_commands(host.app().commands);
    Config settings = config_default();
    settings.workspace_dir = ws.string();
    host.app().state.manage(std::make_shared<ConfigState>(settings));
  }
  Answer call(const std::string& name, const json& args = json::object()) { return host.call(name, args); }
  // The error text of a call that must fail.
  std::string error_of(const std::string& name, const json& args) {
    Answer answer = call(name, args);
    return answer.ok ? "(success)" : answer.value.get<std::string>();
  }

  std::filesystem::path ws;
  TestApp host;
};
}  // namespace qv::test
