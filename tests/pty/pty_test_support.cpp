/*
 * Implements the PtyHost helper shared by the pty tests, around a TestApp whose main thread holds
 * the registered pty commands, the pty state and a config pointing at the test's workspace. Setup
 * and every direct access to state go through on_main, so they run where the commands run. Output
 * and exit queries are rebuilt from the app's recorded events. The destructor closes every session
 * and waits for each one's pty-exit before the host goes away.
 */
#include "pty_test_support.hpp"

#include <mutex>

#include "pty/pty_commands.hpp"
#include "pty/pty_state.hpp"

namespace qv::test {
// Joins the chunks of one id's pty-output events in recorded order, giving the session's whole
// output so far.
std::string output_in(const std::vector<RecordedEvent>& events, std::uint32_t id) {
  std::string text;
  for (const auto& event : events)
    if (event.name == "pty-output" && event.payload.at("id") == id) text += event.payload.at("chunk").get<std::string>();
  return text;
}

PtyHost::PtyHost() {
  // The commands, the pty state and the config are all in place before any call; the config starts
  // from the defaults with workspace_dir set.
  host_.on_main([this] {
    register_pty_commands(host_.app().commands);
    manage_pty_state(host_.app());
    Config config = config_default();
    config.workspace_dir = workspace().string();
    host_.app().state.manage(std::make_shared<ConfigState>(config));
  });
}

PtyHost::~PtyHost() {
  // Ids are collected under the sessions mutex before closing, and the waits happen outside
  // on_main so the exit events can still be recorded.
  std::vector<std::uint32_t> ids;
  host_.on_main([&] {
    auto& state = host_.app().state.get<PtyState>();
    {
      std::lock_guard lock(state.sessions_mutex);
      for (const auto& entry : state.sessions) ids.push_back(entry.first);
    }
    close_all_sessions(host_.app());
  });
  for (auto id : ids) wait_for_exit(id);
}

Answer PtyHost::spawn() { return host_.call("pty_spawn"); }

Answer PtyHost::spawn_in(const std::filesystem::path& folder) {
  Answer answer;
  // Calls spawn_session_in directly with the given folder, bypassing the pty_spawn command and its
  // workspace check.
  host_.on_main([&] { answer = spawn_session_in(host_.app(), folder); });
  return answer;
}

void PtyHost::change_config(const std::function<void(Config&)>& change) {
  host_.on_main([&] {
    auto& config = host_.app().state.get<ConfigState>();
    // The change runs while the config mutex is held.
    std::lock_guard lock(config.mutex);
    change(config.record);
  });
}

std::string PtyHost::start_script(std::uint32_t id, const std::string& script) {
  std::string problem;
  // Runs sh -c with a fixed PATH and LANG instead of the login shell, so the output depends only
  // on the script.
  SessionCommand command{"/bin/sh", {"sh", "-c", script}, workspace(), {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"}};
  host_.on_main([&] {
    auto& state = host_.app().state.get<PtyState>();
    std::lock_guard lock(state.sessions_mutex);
    // Starts the session under the chosen id while holding the sessions mutex; an empty error text
    // means it started.
    problem = start_session(host_.app(), state, id, command).error();
  });
  return problem;
}

Answer PtyHost::write(std::uint32_t id, const std::string& data) { return host_.call("pty_write", {{"id", id}, {"data", data}}); }

std::string PtyHost::output(std::uint32_t id) { return output_in(host_.events(), id); }

bool PtyHost::wait_for_output(std::uint32_t id, const std::string& needle, std::chrono::milliseconds limit) {
  return host_.wait_for([&](const auto& events) { return output_in(events, id).find(needle) != std::string::npos; }, limit);
}

// Counts every pty-exit whose payload is the id itself, so tests can check that an exit is sent
// exactly once.
int PtyHost::exits_of(std::uint32_t id) {
  int count = 0;
  for (const auto& event : host_.events())
    if (event.name == "pty-exit" && event.payload == id) ++count;
  return count;
}

bool PtyHost::wait_for_exit(std::uint32_t id, std::chrono::milliseconds limit) {
  return host_.wait_for(
      [&](const auto& events) {
        for (const auto& event : events)
          if (event.name == "pty-exit" && event.payload == id) return true;
        return false;
      },
      limit);
}

std::size_t PtyHost::live_sessions() { return test::live_sessions(host_); }

// Reads the session count on the main thread while holding the sessions mutex.
std::size_t live_sessions(TestApp& host) {
  std::size_t count = 0;
  host.on_main([&] {
    auto& state = host.app().state.get<PtyState>();
    std::lock_guard lock(state.sessions_mutex);
    count = state.sessions.size();
  });
  return count;
}
}  // namespace qv::test
