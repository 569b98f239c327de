#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config_state.hpp"
#include "core/answer.hpp"
#include "pty/pty_session.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv::test {
// A TestApp with the terminal commands and state, and a workspace folder.
class PtyHost {
 public:
  PtyHost();
  // Closes every session left and waits for their "pty-exit" events.
  ~PtyHost();

  TestApp& host() { return host_; }
  const std::filesystem::path& workspace() const { return workspace_.path(); }

  Answer spawn();
  // The steps of pty_spawn past the settings, with `folder` as the workspace.
  Answer spawn_in(const std::filesystem::path& folder);
  // Changes the settings record in place, under its lock.
  void change_config(const std::function<void(Config&)>& change);
  // `script` run by /bin/sh -c in the workspace, as session `id`; an error text or "".
  std::string start_script(std::uint32_t id, const std::string& script);
  Answer write(std::uint32_t id, const std::string& data);

  // All output of session `id` so far.
  std::string output(std::uint32_t id);
  bool wait_for_output(std::uint32_t id, const std::string& needle,
                       std::chrono::milliseconds limit = std::chrono::seconds(20));
  int exits_of(std::uint32_t id);
  bool wait_for_exit(std::uint32_t id, std::chrono::milliseconds limit = std::chrono::seconds(20));
  std::size_t live_sessions();

 private:
  TestApp host_;
  TempDir workspace_;
};

std::string output_in(const std::vector<RecordedEvent>& events, std::uint32_t id);
// The sessions `host`'s terminal state holds now.
std::size_t live_sessions(TestApp& host);
}  // namespace qv::test
