/*
 * Tests the study_generate command by running it against a fake tool that is put first on PATH.
 * Each test writes files into the tool's behaviour folder: what the tool prints on each stream,
 * its exit code or signal, a delay, or whether it reads its input. The tool writes back what it
 * saw, such as its arguments, folder, environment and process ids, and the test then checks the
 * command's answer against that record. Every command goes through a TestApp whose loop runs on
 * its own thread.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/child_environment.hpp"
#include "config/config_state.hpp"
#include "core/app.hpp"
#include "study/study_commands.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace qv {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts the fake tool first on this process's search path and points it at its behaviour folder. Set up
// before the test app starts its threads, since the environment is not safe to change beside them.
struct FakeToolOnPath {
  explicit FakeToolOnPath(const fs::path& behaviour) {
    const char* path = std::getenv("PATH");
    saved_path = path ? path : "/usr/bin:/bin";
    // The fakes folder goes in front, so a lookup of the tool's name finds the fake before any
    // real install; the old PATH stays behind it so the fake can still find ordinary programs.
    setenv("PATH", (std::string(QUORVELLA_FAKES_DIR) + ":" + saved_path).c_str(), 1);
    setenv("QV_FAKE_TOOL_DIR", behaviour.c_str(), 1);
    // As the program does at start: a tool that stops reading must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
  }
  // Only PATH is restored; QV_FAKE_TOOL_DIR and the SIGPIPE setting stay for the rest of the
  // process.
  ~FakeToolOnPath() { setenv("PATH", saved_path.c_str(), 1); }
  std::string saved_path;
};

class StudyRun : public ::testing::Test {
 protected:
  // The commands and a settings record with this test's workspace are installed on the loop
  // thread, because the app state belongs to it.
  StudyRun() {
    host.on_main([this] {
      register_study_commands(host.app().commands);
      Config config = config_default();
      config.workspace_dir = workspace.path().string();
      host.app().state.manage(std::make_shared<ConfigState>(config));
    });
  }

  void set(const std::string& name, const std::string& contents) { test::write_file(tool / name, contents); }
  Answer run(const std::string& prompt = "Make a quiz.") {
    return host.call("study_generate", {{"prompt", prompt}}, 60s);
  }
  // The fake tool writes record.json in its behaviour folder when it runs, so this throws if the
  // tool never started.
  json record() { return json::parse(test::read_file(tool / "record.json")); }
  void change_config(const std::function<void(Config&)>& change) {
    host.on_main([&] {
      auto& config = host.app().state.get<ConfigState>();
      std::lock_guard lock(config.mutex);
      change(config.record);
    });
  }

  // Members are built in declaration order, so `on_path` changes the environment before `host`
  // starts its loop thread. They are destroyed in reverse, so PATH is restored only after the app
  // has stopped.
  test::TempDir tool;
  FakeToolOnPath on_path{tool.path()};
  test::TempDir workspace;
  test::TestApp host;
};

// A pid still shows in /proc while it is an unreaped zombie, so returning true here means the
// process was ended and also reaped. The check polls every 20 ms.
bool gone_within(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (!fs::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

struct OutputCase {
  const char* name;
  std::string stdout_text;
  std::string stderr_text;
  int exit_code;
  bool ok;
  std::string answer;
};

// Each case rewrites the behaviour files before the next run, so no case depends on the one before
// it. The two cap cases write 17 * 1024 * 1024 = 17825792 bytes, which is past the 16 MiB
// (16777216 byte) limit the answer names.
TEST_F(StudyRun, AnswersFromTheToolsOutputAndExitCode) {
  const std::vector<OutputCase> cases = {
      {"result kept with its blanks", R"( {"type":"result","result":"  [1, 2]  ","x":1} )", "", 0, true, "  [1, 2]  "},
      {"plain text trimmed", "\n  just text \t\n", "", 0, true, "just text"},
      {"another type: the whole output", R"( {"type":"assistant","result":"no"} )", "", 0, true,
       R"({"type":"assistant","result":"no"})"},
      {"not JSON at all", "[1e400]", "", 0, true, "[1e400]"},
      {"stopped early", R"({"type":"result","subtype":"max_turns","is_error":true})", "", 0, false,
       "Claude Code stopped early (max_turns)"},
      {"no result, not an error", R"({"type":"result","subtype":"max_turns","is_error":false})", "", 0, false,
       "Claude Code didn't return a result (subtype: max_turns)"},
      {"is_error not a boolean", R"({"type":"result","subtype":"max_turns","is_error":"yes"})", "", 0, false,
       "Claude Code didn't return a result (subtype: max_turns)"},
      {"no result, no subtype", R"({"type":"result","result":5})", "", 0, false, "Claude Code didn't return a result"},
      {"blank output", " \n\t ", "", 0, false, "Claude Code returned nothing"},
      {"bytes that are not UTF-8", "a\xff" "b", "", 0, true, "a\xef\xbf\xbd" "b"},
      {"exit 1, blank error stream", R"({"type":"result","result":"ignored"})", " \n", 1, false,
       "Claude Code exited with an error"},
      {"exit 2, error stream trimmed", "out", "\n  Invalid API key \n", 2, false, "Invalid API key"},
      {"output past the cap", std::string(17 * 1024 * 1024, 'x'), "", 0, false,
       "Claude Code wrote more than 16 MiB, so it was stopped and its output dropped"},
      {"error stream past the cap", "", std::string(17 * 1024 * 1024, 'e'), 1, false,
       "Claude Code wrote more than 16 MiB, so it was stopped and its output dropped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set("stdout", c.stdout_text);
    set("stderr", c.stderr_text);
    set("exit", std::to_string(c.exit_code));
    Answer answer = run();
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, c.answer);
  }
}

// The tool still prints a valid result here, but ending by SIGTERM makes the answer a failure
// carrying the trimmed error stream.
TEST_F(StudyRun, AnEndBySignalCountsAsAFailedExit) {
  set("stdout", R"({"type":"result","result":"fine"})");
  set("stderr", "terminated\n");
  set("signal", std::to_string(SIGTERM));
  Answer answer = run();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "terminated");
}

// These three variables check the program's environment filter: one is a key variable, one differs
// from a dropped name only in case, and one merely contains the tool's name.
TEST_F(StudyRun, StartsTheToolWithoutAShellOrTerminalInTheWorkspace) {
  setenv("ANTHROPIC_API_KEY", "secret", 1);
  setenv("Claude_Home", "/x", 1);
  setenv("MY_CLAUDE", "kept", 1);
  const std::string prompt = "Line one\nZeile zwei: \xc3\xa4\xc3\xb6\xc3\xbc\n\n  trailing  ";
  set("stdout", R"({"type":"result","result":"ok"})");
  ASSERT_EQ(run(prompt).value, "ok");

  EXPECT_EQ(test::read_file(tool / "input.bin"), prompt);
  const json seen = record();
  // The prompt is not among the arguments; it arrives on standard input, as input.bin shows.
  EXPECT_EQ(seen["arguments"], json({"-p", "--output-format", "json"}));
  EXPECT_EQ(fs::path(seen["folder"].get<std::string>()), fs::canonical(workspace.path()));
  EXPECT_FALSE(seen["terminal"]);
  // A session id equal to the pid means the tool leads a new session of its own.
  EXPECT_EQ(seen["sid"], seen["pid"]) << "a session of its own";

  // The expected environment is built with the same filter the program uses, so the test checks
  // that nothing is added beyond it and that the filter drops and keeps the right names.
  json expected = json::object();
  const ChildEnvironment own = ChildEnvironment::filtered_from(environ);
  for (const auto& entry : own.entries()) {
    auto eq = entry.find('=');
    expected[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  EXPECT_FALSE(expected.contains("ANTHROPIC_API_KEY"));
  EXPECT_FALSE(expected.contains("Claude_Home"));
  EXPECT_EQ(expected["MY_CLAUDE"], "kept");
  EXPECT_EQ(seen["environment"], expected) << "the program's own environment, nothing added";
}

// None of these refusals may start the tool, which is shown by record.json never being written. A
// prompt that is a number is rejected as well.
TEST_F(StudyRun, RefusesBeforeStartingAnything) {
  change_config([](Config& c) { c.terminal_enabled = false; });
  EXPECT_EQ(run().value, "the terminal is disabled in settings");
  change_config([](Config& c) {
    c.terminal_enabled = true;
    c.workspace_dir = "/nonexistent/folder";
  });
  EXPECT_EQ(run().value, "no workspace folder set");
  EXPECT_FALSE(fs::exists(tool / "record.json"));
  EXPECT_FALSE(host.call("study_generate", {{"prompt", 5}}).ok);
}

TEST_F(StudyRun, AMissingToolFailsInTheStart) {
  test::TempDir empty;
  // With only an empty folder on PATH, the lookup fails with ENOENT and the error is reported at
  // start. The fixture restores PATH afterwards.
  setenv("PATH", empty.path().c_str(), 1);
  Answer answer = run();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "couldn't start Claude Code: No such file or directory (os error 2)");
}

TEST_F(StudyRun, AToolThatReadsNothingFailsTheWriteAndIsReaped) {
  set("no-read", "");
  // A 1 MiB prompt is larger than a pipe's buffer, so the write blocks until the tool exits
  // without reading. Because SIGPIPE is ignored, the write then fails with EPIPE and the test
  // process keeps running.
  Answer answer = run(std::string(1 << 20, 'q'));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "couldn't send the prompt to Claude Code: Broken pipe (os error 32)");
  EXPECT_TRUE(gone_within(record()["pid"].get<pid_t>(), 10s)) << "left as a zombie";
}

// The fake leaves a process behind that still holds the output pipes. The answer must not wait for
// those pipes to reach end of file, and the leftover process, which is in the run's session, must
// be ended within 10 s.
TEST_F(StudyRun, AProcessLeftHoldingThePipesDoesNotHoldTheAnswer) {
  set("leave-child", "");
  set("stdout", R"({"type":"result","result":"done"})");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run().value, "done");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  const auto left = static_cast<pid_t>(std::stoi(test::read_file(tool / "left-pid")));
  EXPECT_TRUE(gone_within(left, 10s)) << "what is left of the run's session is ended";
}

// The fake replaces {input} with the prompt it read, so each thread getting back its own prompt
// shows the two runs' pipes and answers were not crossed.
TEST_F(StudyRun, TwoRunsGoSideBySide) {
  set("delay", "1");
  set("stdout", R"({"type":"result","result":"{input}"})");
  Answer first, second;
  std::thread a([&] { first = run("one"); });
  std::thread b([&] { second = run("two"); });
  a.join();
  b.join();
  EXPECT_EQ(first.value, "one");
  EXPECT_EQ(second.value, "two");
}
}  // namespace
}  // namespace qv
