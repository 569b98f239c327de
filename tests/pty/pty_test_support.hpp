#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/answer.hpp"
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

  // The login shell in `folder` (the workspace unless given), as pty_spawn starts it.
  Answer spawn(const std::filesystem::path& folder = {});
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
}  // namespace qv::test
