#include "study/claude_run.hpp"

#include <sys/wait.h>

#include <mutex>

#include "base/child_environment.hpp"
#include "config/config_state.hpp"
#include "core/app.hpp"
#include "platform/linux/piped_run.hpp"
#include "study/claude_result.hpp"

namespace qv {
namespace {
// How long output is still read once the tool has ended, for a process it left holding the pipes.
constexpr std::chrono::seconds output_linger{2};
// The most the tool may write to either stream; an answer is a few kilobytes.
constexpr std::size_t max_output = 16 * 1024 * 1024;

bool terminal_enabled(App& app) {
  auto& config = app.state.get<ConfigState>();
  std::lock_guard lock(config.mutex);
  return config.record.terminal_enabled;
}

ChildLaunch claude_launch(const std::filesystem::path& workspace) {
  ChildLaunch launch;
  launch.program = "claude";
  launch.search_path = true;
  launch.arguments = {"claude", "-p", "--output-format", "json"};
  launch.working_folder = workspace;
  launch.environment = ChildEnvironment::of_this_program().entries();
  return launch;
}
}  // namespace

Outcome<std::string> run_claude_prompt(App& app, const std::string& prompt) {
  if (!terminal_enabled(app)) return Outcome<std::string>::fail("the terminal is disabled in settings");
  auto workspace = current_workspace(app);
  if (!workspace) return Outcome<std::string>::fail("no workspace folder set");

  PipedRun run = run_piped(claude_launch(*workspace), prompt, output_linger, max_output);
  switch (run.failure) {
    case PipedRun::Failure::start:
      return Outcome<std::string>::fail("couldn't start Claude Code: " + run.failure_text);
    case PipedRun::Failure::write:
      return Outcome<std::string>::fail("couldn't send the prompt to Claude Code: " + run.failure_text);
    case PipedRun::Failure::wait:
      return Outcome<std::string>::fail(claude_wait_error(run.failure_text));
    case PipedRun::Failure::too_much:
      return Outcome<std::string>::fail("Claude Code wrote more than 16 MiB, so it was stopped and its output dropped");
    case PipedRun::Failure::none:
      break;
  }
  // An end by a signal counts as an exit code other than 0.
  const bool succeeded = WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0;
  return succeeded ? answer_from_output(run.out) : answer_from_failure(run.err);
}
}  // namespace qv
