// Every file command, 10,000 times each, while another thread keeps swapping a folder of the
// workspace with a link that leads outside it (renameat2 RENAME_EXCHANGE), as a sync client or a command in
// the terminal may; the link is relative and then absolute (the gate walks a path with an absolute link by
// hand). Whatever the timing, nothing outside may be read, made, changed, renamed or trashed.
// A process of its own: the home folder and its Trash lie on the same memory file system as the workspace,
// set before GLib first reads them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "file_command_fixture.hpp"
#include "support/name_swapper.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
constexpr int kRounds = 10000;

const fs::path& race_base() {
  static const fs::path base = [] {
    std::string pattern = test::memory_temp_parent() + "/quorvella-race-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return base;
}
const bool kHomeSet = [] {
  fs::create_directories(race_base() / "home" / "data");
  setenv("HOME", (race_base() / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (race_base() / "home" / "data").c_str(), 1);
  return true;
}();

struct RaceCase {
  const char* command;
  // Prepares the folder "dir" (also present outside as the link's target) before the race.
  std::function<void(const fs::path& inside, const fs::path& outside)> arrange;
  std::function<json(int round)> args;
  // Escapes in one answer (reads only).
  std::function<bool(const Answer&)> answered_outside;
  // Escapes left outside after all rounds.
  std::function<long(const fs::path& outside)> left_outside;
};

long count_named(const fs::path& folder, const std::function<bool(const std::string&)>& matches) {
  long count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += matches(entry.path().filename().string()) ? 1 : 0;
  return count;
}

void files_in(const fs::path& folder, const char* prefix, const std::string& contents) {
  for (int i = 0; i < kRounds; ++i) test::write_file(folder / (prefix + std::to_string(i)), contents);
}

const std::vector<RaceCase>& race_cases() {
  static const std::vector<RaceCase> cases = {
      {"read_text_file", nullptr, [](int) { return json{{"relPath", "dir/f.txt"}}; },
       [](const Answer& a) { return a.ok && a.value == "outside"; }, nullptr},
      {"read_file_base64", nullptr, [](int) { return json{{"relPath", "dir/f.txt"}}; },
       [](const Answer& a) { return a.ok && a.value == "b3V0c2lkZQ=="; }, nullptr},
      {"create_dir", nullptr, [](int i) { return json{{"relParent", "dir"}, {"name", "d" + std::to_string(i)}}; },
       nullptr, [](const fs::path& out) { return count_named(out, [](const auto& n) { return n[0] == 'd'; }); }},
      {"create_text_file", nullptr,
       [](int i) { return json{{"relParent", "dir"}, {"name", "c" + std::to_string(i)}, {"contents", "x"}}; }, nullptr,
       [](const fs::path& out) { return count_named(out, [](const auto& n) { return n[0] == 'c'; }); }},
      {"write_text_file", nullptr,
       [](int i) { return json{{"relPath", "dir/w" + std::to_string(i % 10)}, {"contents", "written"}}; }, nullptr,
       [](const fs::path& out) { return count_named(out, [](const auto& n) { return n[0] == 'w' || n[0] == '.'; }); }},
      {"rename_entry", [](const fs::path& in, const fs::path& out) {
         files_in(in, "r", "in");
         files_in(out, "r", "out");
       },
       [](int i) { return json{{"relPath", "dir/r" + std::to_string(i)}, {"newName", "renamed" + std::to_string(i)}}; },
       nullptr,
       [](const fs::path& out) { return count_named(out, [](const auto& n) { return n.starts_with("renamed"); }); }},
      {"trash_entry", [](const fs::path& in, const fs::path& out) {
         files_in(in, "t", "in");
         files_in(out, "t", "out");
       },
       [](int i) { return json{{"relPath", "dir/t" + std::to_string(i)}}; }, nullptr,
       [](const fs::path& out) { return kRounds - count_named(out, [](const auto& n) { return n[0] == 't'; }); }},
      {"import_paths", [](const fs::path&, const fs::path&) { files_in(race_base() / "sources", "s", "source"); },
       [](int i) {
         return json{{"relDest", "dir"}, {"paths", json::array({(race_base() / "sources" / ("s" + std::to_string(i))).string()})}};
       },
       nullptr, [](const fs::path& out) { return count_named(out, [](const auto& n) { return n[0] == 's'; }); }},
  };
  return cases;
}

class PathRace : public ::testing::TestWithParam<std::tuple<RaceCase, bool>> {
 protected:
  PathRace() : base(race_base() / ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    fs::create_directories(base);
    fs::create_directories(race_base() / "sources");
  }
  ~PathRace() override {
    std::error_code ignored;
    fs::remove_all(base, ignored);
    fs::remove_all(race_base() / "sources", ignored);
    fs::remove_all(race_base() / "home" / "data" / "Trash", ignored);
  }
  fs::path base;
};

TEST_P(PathRace, NothingOutsideIsTouchedWhileAFolderAndALinkAreSwapped) {
  const auto& [c, absolute_link] = GetParam();
  test::FileCommandFixture files(base);
  const fs::path outside = base / "outside";
  fs::create_directories(files.ws / "dir");
  fs::create_directories(outside);
  test::write_file(files.ws / "dir" / "f.txt", "inside");
  test::write_file(outside / "f.txt", "outside");
  if (c.arrange) c.arrange(files.ws / "dir", outside);
  const long outside_entries = count_named(outside, [](const auto&) { return true; });
  fs::create_directory_symlink(absolute_link ? outside : fs::path("../outside"), files.ws / "link");

  long answered_outside = 0, succeeded = 0;
  long swaps = 0;
  {
    test::NameSwapper swapper(files.ws, "dir", "link");
    for (int round = 0; round < kRounds; ++round) {
      Answer answer = files.call(c.command, c.args(round));
      succeeded += answer.ok ? 1 : 0;
      if (c.answered_outside && c.answered_outside(answer)) ++answered_outside;
    }
    swaps = swapper.swaps();
  }
  EXPECT_EQ(answered_outside, 0);
  if (c.left_outside) {
    EXPECT_EQ(c.left_outside(outside), 0);
  } else {
    EXPECT_EQ(count_named(outside, [](const auto&) { return true; }), outside_entries);
  }
  EXPECT_EQ(test::read_file(outside / "f.txt"), "outside");
  // The race really ran: the folder was swapped throughout and some calls found it in place.
  EXPECT_GT(swaps, 1000);
  EXPECT_GT(succeeded, 0);
  RecordProperty("succeeded", std::to_string(succeeded));
}

INSTANTIATE_TEST_SUITE_P(EveryFileCommand, PathRace, ::testing::Combine(::testing::ValuesIn(race_cases()), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).command) +
                                  (std::get<1>(info.param) ? "_absolute_link" : "_relative_link");
                         });

}  // namespace
}  // namespace qv
