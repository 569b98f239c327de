#include "files/workspace_watcher.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <thread>

#include "base/workspace_write.hpp"
#include "base/json_writer.hpp"
#include "config/config_state.hpp"
#include "files/file_commands.hpp"
#include "platform/linux/tree_watch.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WorkspaceWatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = dir / "ws";
    fs::create_directories(ws / ".quorvella");
    manage_watcher_state(host.app());
    register_file_commands(host.app().commands);
    Config settings = config_default();
    settings.workspace_dir = ws.string();
    host.app().state.manage(std::make_shared<ConfigState>(settings));
    watch(ws);
  }

  void watch(const fs::path& folder) {
    host.on_main([&] { start_watcher(host.app(), folder.string()); });
  }

  // Runs `change` and answers the names of the events it caused, once none has come for 400 ms.
  std::vector<std::string> events_of(const std::function<void()>& change, bool expect_any = true) {
    const std::size_t before = host.events().size();
    change();
    host.wait_for([&](const auto& events) { return events.size() > before; }, expect_any ? 5s : 600ms);
    for (std::size_t seen = 0; seen != host.events().size();) {
      seen = host.events().size();
      std::this_thread::sleep_for(400ms);
    }
    std::vector<std::string> names;
    auto events = host.events();
    for (std::size_t i = before; i < events.size(); ++i) {
      names.push_back(events[i].name);
      EXPECT_TRUE(events[i].payload.is_null());
    }
    return names;
  }

  test::TestApp host;
  test::TempDir dir;
  fs::path ws;
};

// Each burst of changes of one kind gives its first event at once and at most one more when the window ends.
void expect_kind(const std::vector<std::string>& names, const std::string& name) {
  ASSERT_FALSE(names.empty());
  EXPECT_LE(names.size(), 2u);
  for (const auto& n : names) EXPECT_EQ(n, name);
}

TEST_F(WorkspaceWatcher, TellsFileChangesFromDataChangesAndIgnoresReads) {
  expect_kind(events_of([&] { test::write_file(ws / "notes.txt", "x"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(ws / ".quorvella" / "todos.json", "[]\n"); }), "data-changed");
  fs::create_directory(dir / "plain");
  expect_kind(events_of([&] { fs::create_directory(ws / ".Quorvella"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(ws / ".Quorvella" / "todos.json", "[]"); }), "fs-changed");
  EXPECT_TRUE(events_of([&] { test::read_file(ws / "notes.txt"); }, false).empty());
}

TEST_F(WorkspaceWatcher, ChangeWithinTheWindowIsDeliveredAfterIt) {
  auto names = events_of([&] {
    test::write_file(ws / "a.txt", "1");
    ASSERT_TRUE(host.wait_for([](const auto& events) { return !events.empty(); }, 5s));
    test::write_file(ws / ".quorvella" / "calendar.json", "[]");
  });
  EXPECT_EQ(names.front(), "fs-changed");
  EXPECT_EQ(names.back(), "data-changed");
}

TEST_F(WorkspaceWatcher, WatchesFoldersThatAppearOrMoveIn) {
  expect_kind(events_of([&] { fs::create_directories(ws / "Week 1" / "Lab"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(ws / "Week 1" / "Lab" / "a.txt", "x"); }), "fs-changed");

  fs::create_directories(dir / "outside" / "deep");
  expect_kind(events_of([&] { fs::rename(dir / "outside", ws / "moved"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(ws / "moved" / "deep" / "b.txt", "x"); }), "fs-changed");

  // A folder moved into the data folder changes both, and reports data changes from then on.
  auto both = events_of([&] { fs::rename(ws / "moved", ws / ".quorvella" / "moved"); });
  EXPECT_EQ(std::set<std::string>(both.begin(), both.end()), (std::set<std::string>{"fs-changed", "data-changed"}));
  expect_kind(events_of([&] { test::write_file(ws / ".quorvella" / "moved" / "deep" / "c.txt", "x"); }), "data-changed");

  // And one moved out of the tree is no longer watched.
  events_of([&] { fs::rename(ws / ".quorvella" / "moved", dir / "gone"); });
  EXPECT_TRUE(events_of([&] { test::write_file(dir / "gone" / "deep" / "d.txt", "x"); }, false).empty());
}

// A plain write from another program: open with truncation, two writes, close.
void plain_write(const fs::path& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size() / 2), static_cast<ssize_t>(text.size() / 2));
  ASSERT_EQ(write(fd, text.data() + text.size() / 2, text.size() - text.size() / 2),
            static_cast<ssize_t>(text.size() - text.size() / 2));
  close(fd);
}

// The notifications of one save arrive in more than one read; they make one event, never a second one at
// the window's end. Two saves 100 ms apart (within the window) and 300 ms apart (after it) make two.
TEST_F(WorkspaceWatcher, OneSaveMakesOneEvent) {
  events_of([&] {
    test::write_file(ws / "notes.md", "old");
    test::write_file(ws / ".quorvella" / "todos.json", "[]");
  });
  auto workspace = WorkspaceDir::open(ws.string());
  ASSERT_TRUE(workspace);
  const auto write_text_file = [&](const std::string& contents) {
    ASSERT_TRUE(host.call("write_text_file", {{"relPath", "notes.md"}, {"contents", contents}}).ok);
  };
  // The very write of write_data_json.
  const auto write_data = [&](const json& value) {
    ASSERT_TRUE(write_workspace_file(*workspace, ".quorvella/todos.json", write_json_file_text(value)));
  };
  struct Case {
    const char* what;
    std::function<void()> saves;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"a plain write", [&] { plain_write(ws / "notes.md", std::string(300000, 'p')); }, {"fs-changed"}},
      {"write_text_file", [&] { write_text_file(std::string(300000, 'w')); }, {"fs-changed"}},
      {"write_data_json", [&] { write_data(json::array({"a", "b"})); }, {"data-changed"}},
      {"two saves 100 ms apart",
       [&] {
         write_text_file("one");
         std::this_thread::sleep_for(100ms);
         write_text_file("two");
       },
       {"fs-changed", "fs-changed"}},
      {"two saves 300 ms apart",
       [&] {
         write_text_file("one");
         std::this_thread::sleep_for(300ms);
         write_text_file("two");
       },
       {"fs-changed", "fs-changed"}},
      {"a data save 100 ms after a document save",
       [&] {
         write_text_file("doc");
         std::this_thread::sleep_for(100ms);
         write_data(json::array());
       },
       {"fs-changed", "data-changed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(events_of(c.saves), c.events);
  }
}

// While the page falls behind, the waiting events fill the bound and the watcher's event is dropped; it is
// sent again once the page has taken what waits, never lost.
TEST_F(WorkspaceWatcher, AnEventDroppedAtTheBoundIsSentOnceThePageCatchesUp) {
  std::promise<void> page_back;
  std::promise<void> stalled;
  // The main loop held: nothing sent reaches the page, so the filler keeps the bound full.
  host.app().main_queue.post([&] {
    stalled.set_value();
    page_back.get_future().wait();
  });
  stalled.get_future().wait();
  ASSERT_NE(host.app().events.emit("filler", std::string(EventHub::max_waiting_bytes - 16, 'f')), 0u);
  const std::size_t before = host.events().size();
  test::write_file(ws / "while-behind.txt", "x");
  // The watcher's event comes within tens of milliseconds of the write; held, it goes on being dropped.
  std::this_thread::sleep_for(1s);
  page_back.set_value();
  EXPECT_TRUE(host.wait_for(
      [&](const auto& events) {
        for (std::size_t i = before; i < events.size(); ++i)
          if (events[i].name == "fs-changed") return true;
        return false;
      },
      // The filler alone is 16 MiB to hand over: seconds under a sanitizer.
      60s));
}

// A test-only cap stands in for the system's watch limit (fs.inotify.max_user_watches).
class WatchLimit : public WorkspaceWatcher {
 protected:
  void TearDown() override { InotifyTree::cap_watches_for_tests(0); }
};

TEST_F(WatchLimit, KeepsWhatIsWatchedFirstAndStopsTheOldWatcher) {
  const fs::path next = dir / "next";
  fs::create_directories(next / ".quorvella");
  for (const char* folder : {"Week 1", "Week 2", "node_modules/a/b/c", ".git/objects/aa/bb"})
    fs::create_directories(next / folder);
  // The old workspace holds two watches; the new one needs 12. At 9, the new tree runs into the limit
  // while the old one still runs, the old one is stopped and the new tree takes what is freed.
  InotifyTree::cap_watches_for_tests(9);
  watch(next);

  EXPECT_TRUE(events_of([&] { test::write_file(ws / "old.txt", "x"); }, false).empty());
  expect_kind(events_of([&] { test::write_file(next / "root.txt", "x"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(next / ".quorvella" / "todos.json", "[]"); }), "data-changed");
  expect_kind(events_of([&] { test::write_file(next / "Week 2" / "a.txt", "x"); }), "fs-changed");
  // The skipped folders come last: the first of them are watched, the deepest are not.
  expect_kind(events_of([&] { test::write_file(next / "node_modules" / "a.js", "x"); }), "fs-changed");
  EXPECT_TRUE(events_of([&] { test::write_file(next / ".git" / "objects" / "aa" / "bb" / "o", "x"); }, false).empty());
}

TEST_F(WatchLimit, AtTheLimitOnTheRootTheOldWatcherIsStoppedAndTheRootWatched) {
  const fs::path next = dir / "next";
  fs::create_directories(next / "Week 1");
  InotifyTree::cap_watches_for_tests(2);  // all held by the old workspace
  watch(next);
  EXPECT_TRUE(events_of([&] { test::write_file(ws / "old.txt", "x"); }, false).empty());
  expect_kind(events_of([&] { test::write_file(next / "root.txt", "x"); }), "fs-changed");
  expect_kind(events_of([&] { test::write_file(next / "Week 1" / "a.txt", "x"); }), "fs-changed");
}

TEST_F(WorkspaceWatcher, AFolderThatCannotBeWatchedKeepsTheOldWatcher) {
  watch(dir / "missing");
  expect_kind(events_of([&] { test::write_file(ws / "still.txt", "x"); }), "fs-changed");

  fs::path other = dir / "other";
  fs::create_directory(other);
  watch(other);
  expect_kind(events_of([&] { test::write_file(other / "new.txt", "x"); }), "fs-changed");
  EXPECT_TRUE(events_of([&] { test::write_file(ws / "old.txt", "x"); }, false).empty());
}
}  // namespace
}  // namespace qv
