#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "pty/pty_state.hpp"
#include "pty_test_support.hpp"

namespace qv {
namespace {
using test::PtyHost;
using test::read_file;

const std::string fffd = "\xEF\xBF\xBD";

// Holds the main loop until `release` (or its end, should a test stop first), so no event reaches the page.
struct HeldLoop {
  explicit HeldLoop(PtyHost& pty) {
    pty.host().app().main_queue.post([released = released] { released.wait(); });
  }
  ~HeldLoop() { release(); }
  void release() {
    if (!let) let_go.set_value();
    let = true;
  }
  std::promise<void> let_go;
  std::shared_future<void> released = let_go.get_future().share();
  bool let = false;
};

int output_events(test::PtyHost& pty, std::uint32_t id) {
  auto events = pty.host().events();
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
    return e.name == "pty-output" && e.payload.at("id") == id;
  }));
}

TEST(PtyStream, CarriesACharacterSplitAcrossReadsOver) {
  PtyHost pty;
  ASSERT_EQ(pty.start_script(1, "printf 'a\\342\\202'; sleep 0.5; printf '\\254 ok'"), "");
  ASSERT_TRUE(pty.wait_for_exit(1));
  EXPECT_EQ(pty.output(1), "a\xE2\x82\xAC ok");
  EXPECT_GE(output_events(pty, 1), 2) << "the character was not split";

  ASSERT_EQ(pty.start_script(2, "printf 'x\\342\\202'"), "");
  ASSERT_TRUE(pty.wait_for_exit(2));
  EXPECT_EQ(pty.output(2), "x" + fffd) << "an incomplete tail at the end is replaced";
}

TEST(PtyStream, KeepsInputTheTerminalCannotTakeYetInOrder) {
  PtyHost pty;
  ASSERT_EQ(pty.start_script(1, "stty raw -echo; echo ready; head -c 2097152 > in.txt; echo written"), "");
  ASSERT_TRUE(pty.wait_for_output(1, "ready"));
  std::string first(1 << 20, ' ');
  std::string second(1 << 20, ' ');
  for (std::size_t i = 0; i < first.size(); ++i) {
    first[i] = static_cast<char>('a' + i % 26);
    second[i] = static_cast<char>('0' + i % 10);
  }
  EXPECT_EQ(pty.write(1, first).value, nullptr);
  EXPECT_EQ(pty.write(1, second).value, nullptr);
  ASSERT_TRUE(pty.wait_for_output(1, "written", std::chrono::seconds(60)));
  std::string got = read_file(pty.workspace() / "in.txt");
  EXPECT_EQ(got.size(), first.size() + second.size());
  EXPECT_TRUE(got == first + second) << "input lost or reordered";
}

TEST(PtyStream, StopsReadingWhileThePageTakesNoEventsAndLosesNothing) {
  constexpr std::size_t total = 4 << 20;
  PtyHost pty;
  ASSERT_EQ(pty.start_script(1, "head -c " + std::to_string(total) + " /dev/zero | tr '\\0' x; echo > done.txt"), "");
  HeldLoop held(pty);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(std::filesystem::exists(pty.workspace() / "done.txt")) << "output was read without bound";
  held.release();

  ASSERT_TRUE(pty.wait_for_exit(1, std::chrono::seconds(60)));
  std::string output = pty.output(1);
  EXPECT_EQ(output.size(), total);
  EXPECT_EQ(output.find_first_not_of('x'), std::string::npos);

  // What the terminal held while the page took nothing went on being gathered, into events larger than the
  // terminal holds at once, none past the bound of one event.
  std::size_t largest = 0;
  for (const auto& event : pty.host().events())
    if (event.name == "pty-output") largest = std::max(largest, event.payload.at("chunk").get<std::string>().size());
  EXPECT_GT(largest, std::size_t{128 * 1024});
  EXPECT_LE(largest, std::size_t{512 * 1024});
}

// While keys come the reader sends less ahead of the page; a line sent ends that, so the output of the command
// it starts goes out in the flood's window.
TEST(PtyStream, SendsLessAheadOfThePageWhileKeysAreTypedUntilALineIsSent) {
  constexpr std::size_t total = 1536 * 1024;
  struct Case {
    const char* key;
    bool all_read_while_held;
  };
  for (const Case& c : {Case{"k", false}, Case{"k\r", true}}) {
    SCOPED_TRACE(c.key);
    PtyHost pty;
    const auto done = pty.workspace() / "done.txt";
    ASSERT_EQ(pty.start_script(1, "sleep 0.2; head -c " + std::to_string(total) + " /dev/zero | tr '\\0' x; echo > done.txt"),
              "");
    // Keys written straight to the session, as the main loop (where pty_write runs) is held; a session whose
    // output was all read has ended.
    auto type = [&](const std::string& key) {
      auto& state = pty.host().app().state.get<PtyState>();
      std::lock_guard lock(state.sessions_mutex);
      if (auto it = state.sessions.find(1); it != state.sessions.end()) {
        EXPECT_EQ(it->second.write(key).error(), "");
      }
    };
    HeldLoop held(pty);
    for (int i = 0; i < 12; ++i) {
      type(c.key);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The flood's window takes all of the output while the page takes nothing; the typing window does not.
    EXPECT_EQ(std::filesystem::exists(done), c.all_read_while_held);
    held.release();

    ASSERT_TRUE(pty.wait_for_exit(1, std::chrono::seconds(60)));
    const std::string output = pty.output(1);
    EXPECT_EQ(static_cast<std::size_t>(std::count(output.begin(), output.end(), 'x')), total);
  }
}
}  // namespace
}  // namespace qv
