// The Terminal tab in the real window under a virtual display: a shell's queries to the widget are answered
// and its output goes on, while a second shell keeps drawing throughout; vim edits a file and quits; nothing
// but rows under the last row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "base/json.hpp"
#include "support/temp_dir.hpp"
#include "window_session.hpp"

namespace qv {
namespace {
TEST(TerminalWindow, QueriesAreAnsweredAndNoShellHoldsBackAnother) {
  WindowSession session;
  test::TempDir workspace;
  finish_first_run(session, workspace.path(), {{"terminalNoticeSeen", true}});
  test::write_file(session.home / ".bash_profile", "PS1='qv$ '\nunset PROMPT_COMMAND HISTFILE\n");
  test::write_file(workspace / "notes.txt", "written by the test\n");
  const fs::path snapshot = workspace / "terminal.png";
  const auto [out, status] = run_and_read(session.prefix() + "timeout 180 " QUORVELLA_TERMINAL_PROBE " " +
                                          snapshot.string() + " 2>/dev/null");
  ASSERT_EQ(status, 0) << out;
  const auto at = out.find("QUORVELLA_TERMINAL_PROBE ");
  ASSERT_NE(at, std::string::npos) << out;
  const json result = json::parse(out.substr(at + 25, out.find('\n', at) - at - 25));
  const json& page = result["page"];
  EXPECT_TRUE(page.value("firstPrompt", false)) << out;
  EXPECT_TRUE(page.value("ticking", false)) << out;
  EXPECT_TRUE(page.value("secondPrompt", false)) << out;
  EXPECT_TRUE(page.value("after", false)) << "the shell that asked goes on drawing: " << out;
  EXPECT_TRUE(page.value("vimShows", false)) << out;
  EXPECT_TRUE(page.value("vimEdits", false)) << out;
  EXPECT_TRUE(page.value("vimQuits", false)) << "the prompt is back after :wq: " << out;
  EXPECT_EQ(test::read_file(workspace / "notes.txt"), "written by the test\nadded in vim\n");
  const json ticks = page.value("ticks", json::array());
  ASSERT_EQ(ticks.size(), 2u) << out;
  EXPECT_GT(ticks[1].get<int>(), ticks[0].get<int>()) << "the first shell still draws: " << out;
  // Under the last row: no scroll bar of the engine's own, and less than one row of the widget's background.
  EXPECT_EQ(page.value("viewportBars", json()), json::array({0, 0})) << out;
  EXPECT_LT(page.value("belowLastRow", 99.0), page.value("rowHeight", 0.0)) << out;

  // cat -v shows ESC as ^[; the widget has no answer to XTVERSION.
  const std::string answers = test::read_file(workspace / "answers.txt");
  for (const char* answer : {R"(\^\[\[\?12;[12]\$y)", R"(\^\[\[4;2\$y)", R"(\^\[\[\?1;2c)", R"(\^\[\[>0;\d+;0c)",
                             R"(\^\[\[\d+;\d+R)"})
    EXPECT_TRUE(std::regex_search(answers, std::regex(answer))) << answer << " in " << answers;
  if (const char* keep = std::getenv("QUORVELLA_KEEP_SNAPSHOT"); keep && fs::exists(snapshot))
    fs::copy_file(snapshot, keep, fs::copy_options::overwrite_existing);
}
}  // namespace
}  // namespace qv
