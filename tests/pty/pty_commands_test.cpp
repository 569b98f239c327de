/*
 * Drives the pty commands end to end through a test host, starting real login shells in the
 * workspace folder and checking their output, the files they write, the recorded events and the
 * process state. Most checks send shell commands ending in a marker echo, wait for the marker in
 * the recorded pty-output, and then read the files those commands wrote. The helpers here poll the
 * process table or probe with kill until a deadline, so no check rests on a fixed sleep.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "pty/pty_state.hpp"
#include "pty_test_support.hpp"
#include "support/process_table.hpp"

namespace qv {
namespace {
// Waits until a `sleep 60` runs in the foreground process group of its terminal, where Ctrl-C reaches it: the
// shell has printed what came before it well before it hands the job the terminal.
bool sleep_in_foreground(std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // cmdline ends each argument with a NUL byte, so the arguments sleep and 60 make these nine
  // bytes.
  const std::string sleep_args("sleep\0" "60\0", 9);
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& process : test::running_processes())
      if (process.group == process.foreground && test::process_file(process.pid, "cmdline") == sleep_args) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

using test::PtyHost;
using test::read_file;

// The shell computes the number, so the echoed input, which still shows the arithmetic, never
// matches; only the command's output does.
const std::string marker_command = "echo mark-$((6*7))\r";
const std::string marker = "mark-42";

// Sets and unsets variables of this process for one test, and puts them back afterwards.
class EnvironmentPatch {
 public:
  explicit EnvironmentPatch(const std::map<std::string, std::optional<std::string>>& changes) {
    for (const auto& [name, value] : changes) {
      const char* old = std::getenv(name.c_str());
      // An unset variable is saved as nullopt, so the destructor unsets it again rather than
      // setting it to an empty value.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      apply(name, value);
    }
  }
  ~EnvironmentPatch() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

bool process_gone(pid_t pid, std::chrono::seconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    // Signal 0 only tests existence; ESRCH means no such process, and a zombie still exists, so an
    // unreaped shell keeps this waiting until the limit.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(PtyCommands, NumbersSessionsKeepsAtMostFiveAndClosesAll) {
  PtyHost pty;
  // Ids start at 1 and rise by one with each successful spawn.
  for (std::uint32_t id = 1; id <= 5; ++id) {
    Answer answer = pty.spawn();
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(answer.value, id);
  }
  // With five live sessions the sixth spawn is refused.
  Answer sixth = pty.spawn();
  EXPECT_FALSE(sixth.ok);
  EXPECT_EQ(sixth.value, "terminal limit reached (5 sessions)");

  EXPECT_EQ(pty.host().call("pty_close", {{"id", 2}}).value, nullptr);
  // Closing id 2 frees a slot, and the new session gets 6 because the refused spawn took no id.
  EXPECT_EQ(pty.spawn().value, 6) << "a refused spawn uses no id";

  pty.host().call("pty_close", {{"id", 1}});
  // The missing folder fails at start with the OS error text after id 7 was taken, so the next
  // spawn gets 8 and 7 never sends an exit.
  Answer failed = pty.spawn_in(pty.workspace() / "gone");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "No such file or directory (os error 2)");
  EXPECT_EQ(pty.spawn().value, 8) << "a spawn that failed past the counter uses up its id";

  // Sessions are closed on the main thread, and each live session then sends exactly one pty-exit.
  pty.host().on_main([&] { close_all_sessions(pty.host().app()); });
  for (std::uint32_t id : {1, 2, 3, 4, 5, 6, 8}) EXPECT_TRUE(pty.wait_for_exit(id)) << id;
  EXPECT_EQ(pty.live_sessions(), 0u);
  // The id counter keeps counting after every session has closed.
  EXPECT_EQ(pty.spawn().value, 9);
  for (std::uint32_t id : {1, 2, 3, 4, 5, 6, 8}) EXPECT_EQ(pty.exits_of(id), 1) << id;
  EXPECT_EQ(pty.exits_of(7), 0);
}

TEST(PtyCommands, SpawnNeedsTheTerminalEnabledAndAWorkspace) {
  PtyHost pty;
  std::uint32_t live = pty.spawn().value;
  // Disabling the terminal only refuses new spawns.
  pty.change_config([](Config& c) { c.terminal_enabled = false; });
  Answer disabled = pty.spawn();
  EXPECT_FALSE(disabled.ok);
  EXPECT_EQ(disabled.value, "terminal is disabled in settings");
  // Sessions that exist go on working.
  EXPECT_EQ(pty.host().call("pty_resize", {{"id", live}, {"rows", 30}, {"cols", 100}}).value, nullptr);
  pty.write(live, "stty size > size.txt; " + marker_command);
  ASSERT_TRUE(pty.wait_for_output(live, marker));
  // stty size prints rows and then columns, which shows the resize reached the terminal.
  EXPECT_EQ(read_file(pty.workspace() / "size.txt"), "30 100\n");
  EXPECT_EQ(pty.host().call("pty_close", {{"id", live}}).value, nullptr);
  EXPECT_TRUE(pty.wait_for_exit(live));

  pty.change_config([](Config& c) { c.terminal_enabled = true; });
  // A workspace path that does not exist is refused with the same text as no workspace at all.
  pty.change_config([&](Config& c) { c.workspace_dir = (pty.workspace() / "gone").string(); });
  Answer no_folder = pty.spawn();
  EXPECT_FALSE(no_folder.ok);
  EXPECT_EQ(no_folder.value, "no workspace folder set");
  pty.change_config([&](Config& c) { c.workspace_dir = std::nullopt; });
  EXPECT_EQ(pty.spawn().value, "no workspace folder set");
  pty.change_config([&](Config& c) { c.workspace_dir = pty.workspace().string(); });
  EXPECT_EQ(pty.spawn().value, live + 1) << "refused spawns use no id";
}

TEST(PtyCommands, StartsTheLoginShellInTheWorkspaceWithTheTerminalsEnvironment) {
  // Three names are removed and names that only resemble them are kept; TERM is set to be
  // overridden and the locale variables are unset so the session's own LANG shows.
  EnvironmentPatch patch({{"ANTHROPIC_API_KEY", "secret"},
                          {"Claude_Config", "x"},
                          {"CLAUDE", "x"},
                          {"CLAUD", "kept-1"},
                          {"MY_CLAUDE", "kept-2"},
                          {"TERM", "dumb"},
                          {"LANG", std::nullopt},
                          {"LC_ALL", std::nullopt},
                          {"LC_CTYPE", std::nullopt}});
  PtyHost pty;
  Answer spawned = pty.spawn();
  ASSERT_TRUE(spawned.ok) << spawned.value.dump();
  std::uint32_t id = spawned.value;
  pty.write(id, "env > env.txt; echo \"$0\" > name.txt; pwd -P > pwd.txt; tty > tty.txt; " + marker_command);
  ASSERT_TRUE(pty.wait_for_output(id, marker)) << pty.output(id);

  // A leading newline lets every probe match as a whole line, including the first variable in the
  // file.
  std::string env = "\n" + read_file(pty.workspace() / "env.txt");
  for (const char* present : {"\nTERM=xterm-256color\n", "\nCOLORTERM=truecolor\n", "\nFORCE_COLOR=3\n",
                              "\nCLAUD=kept-1\n", "\nMY_CLAUDE=kept-2\n", "\nLANG=C.UTF-8\n"})
    EXPECT_NE(env.find(present), std::string::npos) << present << " missing in" << env;
  for (const char* absent : {"\nANTHROPIC_API_KEY=", "\nClaude_Config=", "\nCLAUDE="})
    EXPECT_EQ(env.find(absent), std::string::npos) << absent << " passed on";
  // A login shell's $0 starts with a dash.
  EXPECT_EQ(read_file(pty.workspace() / "name.txt").substr(0, 1), "-") << "not started as a login shell";
  // pwd -P and canonical both resolve links, so a workspace behind a symlink still compares equal.
  EXPECT_EQ(read_file(pty.workspace() / "pwd.txt"), std::filesystem::canonical(pty.workspace()).string() + "\n");
  EXPECT_EQ(read_file(pty.workspace() / "tty.txt").substr(0, 9), "/dev/pts/");

  // Ctrl-C reaches the foreground job: the terminal is the shell's controlling terminal.
  pty.write(id, "echo sta''rted; sleep 60\r");
  // The empty quotes keep the echoed input from containing started, so this waits for the
  // command's own output.
  ASSERT_TRUE(pty.wait_for_output(id, "started"));
  ASSERT_TRUE(sleep_in_foreground(std::chrono::seconds(20))) << "the job never held the terminal";
  // The interrupt is sent only once sleep holds the foreground; sent earlier, it could reach the
  // shell instead of the job.
  pty.write(id, "\x03");
  // This runs only after the interrupt has ended sleep 60, well within its minute.
  pty.write(id, "echo int-$((1+1))\r");
  EXPECT_TRUE(pty.wait_for_output(id, "int-2", std::chrono::seconds(20))) << pty.output(id);
}

TEST(PtyCommands, CloseHangsUpTheShellAndExitComesOnce) {
  PtyHost pty;
  std::uint32_t id = pty.spawn().value;
  pty.write(id, "echo $$ > pid.txt; " + marker_command);
  ASSERT_TRUE(pty.wait_for_output(id, marker));
  // $$ is the shell's own pid, read back so the test can check that the process is gone after
  // close.
  pid_t shell = std::stoi(read_file(pty.workspace() / "pid.txt"));

  EXPECT_EQ(pty.host().call("pty_close", {{"id", id}}).value, nullptr);
  EXPECT_TRUE(pty.wait_for_exit(id));
  EXPECT_TRUE(process_gone(shell, std::chrono::seconds(10))) << "shell still there (or a zombie)";
  // Closing again, closing an unknown id and writing to a closed session all answer null, and the
  // second close sends no further exit.
  EXPECT_EQ(pty.host().call("pty_close", {{"id", id}}).value, nullptr);
  EXPECT_EQ(pty.host().call("pty_close", {{"id", 4242}}).value, nullptr);
  EXPECT_EQ(pty.write(id, "ls\r").value, nullptr);
  EXPECT_EQ(pty.exits_of(id), 1);

  // A shell that exits ends its session by itself.
  std::uint32_t second = pty.spawn().value;
  // A shell that exits on its own removes its session and sends its one exit event.
  pty.write(second, "exit\r");
  EXPECT_TRUE(pty.wait_for_exit(second));
  EXPECT_EQ(pty.live_sessions(), 0u);
  EXPECT_EQ(pty.exits_of(second), 1);
}

TEST(PtyCommands, ResizesTheTerminalAndRefusesBadArguments) {
  PtyHost pty;
  std::uint32_t id = pty.spawn().value;
  pty.write(id, "stty size > before.txt; " + marker_command);
  ASSERT_TRUE(pty.wait_for_output(id, marker));
  // A new session starts at 24 rows by 80 columns.
  EXPECT_EQ(read_file(pty.workspace() / "before.txt"), "24 80\n");

  EXPECT_EQ(pty.host().call("pty_resize", {{"id", id}, {"rows", 50}, {"cols", 132}}).value, nullptr);
  pty.write(id, "stty size > after.txt; echo again-$((6*7))\r");
  ASSERT_TRUE(pty.wait_for_output(id, "again-42"));
  EXPECT_EQ(read_file(pty.workspace() / "after.txt"), "50 132\n");

  // Rows and cols must fit in 16 bits, so 70000 is refused with the argument-decoding error text.
  Answer too_big = pty.host().call("pty_resize", {{"id", id}, {"rows", 70000}, {"cols", 80}});
  EXPECT_EQ(too_big.value, "invalid args `rows` for command `pty_resize`: invalid value: integer `70000`, expected u16");
  // Resizing an unknown id answers null, not an error.
  EXPECT_EQ(pty.host().call("pty_resize", {{"id", 999}, {"rows", 10}, {"cols", 10}}).value, nullptr);
  Answer no_data = pty.host().call("pty_write", {{"id", id}});
  EXPECT_EQ(no_data.value, "invalid args `data` for command `pty_write`: command pty_write missing required key data");
}
}  // namespace
}  // namespace qv
