#include "files/workspace_watcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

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
