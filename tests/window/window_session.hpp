#pragma once
// A window program run under a private HOME and runtime folder, on a virtual display when there is none.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "base/json.hpp"
#include "build_identity.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace fs = std::filesystem;

// A private HOME and runtime folder for one window, and a display when the caller has none. The runtime
// folder lies under /tmp: WebKit's sandbox cannot bind one under /var/tmp.
struct WindowSession {
  test::TempDir home;
  fs::path runtime;
  WindowSession() {
    char pattern[] = "/tmp/quorvella-run-XXXXXX";
    runtime = mkdtemp(pattern);
    chmod(runtime.c_str(), 0700);
  }
  ~WindowSession() { fs::remove_all(runtime); }
  std::string environment() const {
    return "env HOME=" + home.path().string() + " XDG_CONFIG_HOME=" + (home / ".config").string() +
           " XDG_DATA_HOME=" + (home / ".local/share").string() + " XDG_CACHE_HOME=" + (home / ".cache").string() +
           " XDG_RUNTIME_DIR=" + runtime.string() + " ";
  }
  std::string prefix() const { return std::getenv("DISPLAY") ? environment() : private_display_prefix(); }
  // A display of its own, for a window driven by pointer events that no other test's window may catch.
  std::string private_display_prefix() const { return environment() + QUORVELLA_WITH_DISPLAY " "; }
};

// A settings file with the first run done, so the window shows the tabs over `workspace`; `more` adds or
// replaces settings.
inline void finish_first_run(const WindowSession& session, const fs::path& workspace,
                             const json& more = json::object()) {
  const fs::path config = session.home / ".config" / build_identity::identifier / "config.json";
  fs::create_directories(config.parent_path());
  json settings = {{"workspaceDir", workspace.string()},
                   {"setupComplete", true},
                   {"tutorialComplete", true},
                   {"lastSeenVersion", build_identity::version}};
  settings.update(more);
  test::write_file(config, settings.dump());
}

// Runs a command and answers its standard output and exit status.
inline std::pair<std::string, int> run_and_read(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {out, -1};
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The last `bytes` of a file, for a failure's message.
inline std::string file_tail(const fs::path& file, std::size_t bytes = 2000) {
  const std::string text = test::read_file(file);
  return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// Runs a probe on a display of its own; answers the JSON it printed after `mark` (null when it printed none).
// Its error output is kept for the message when it fails.
inline json private_probe_result(const WindowSession& session, const std::string& probe, const std::string& mark, int seconds) {
  const fs::path errors = session.home / "probe-errors.txt";
  const auto [out, status] = run_and_read(session.private_display_prefix() + "timeout " + std::to_string(seconds) +
                                          " " + probe + " 2>" + errors.string());
  EXPECT_EQ(status, 0) << out << "\nerror output, last part:\n" << file_tail(errors);
  const auto at = out.find(mark);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe result: " << out << "\nerror output, last part:\n" << file_tail(errors);
    return json();
  }
  return json::parse(out.substr(at + mark.size(), out.find('\n', at) - at - mark.size()));
}
}  // namespace qv
