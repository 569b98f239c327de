#include "files/workspace_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// A workspace "Cours" beside a folder "Course" that only begins like it, with links leading inside,
// outside, and nowhere.
class WorkspacePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::canonical(dir.path());
    ws = base / "Cours";
    fs::create_directories(ws / "Week 1");
    fs::create_directories(ws / "notes");
    fs::create_directories(base / "Course");
    test::write_file(ws / "Week 1" / "notes.txt", "n");
    test::write_file(ws / "a.txt", "a");
    test::write_file(base / "Course" / "secret.txt", "s");
    fs::create_directory_symlink("Week 1", ws / "inside_link");
    fs::create_directory_symlink("../Course", ws / "out_link");
    fs::create_symlink("../Course/secret.txt", ws / "out_file_link");
    fs::create_symlink(base / "Course" / "missing.txt", ws / "dangling_out");
    fs::create_symlink("fresh.txt", ws / "dangling_in");
    fs::create_symlink("loop_b", ws / "loop_a");
    fs::create_symlink("loop_a", ws / "loop_b");
  }

  test::TempDir dir;
  fs::path base, ws;
};

struct Case {
  std::string rel;
  bool must_exist;
  std::string expected;  // a path below the workspace ("=" prefix), or the error text
};

TEST_F(WorkspacePaths, ResolvesInsideAndRefusesEverythingElse) {
  const std::string missing = "No such file or directory (os error 2)";
  const std::vector<Case> cases = {
      {"", true, "="},
      {"Week 1/notes.txt", true, "=/Week 1/notes.txt"},
      {"Week 1\\notes.txt", true, "=/Week 1/notes.txt"},
      {"./Week 1//notes.txt", true, "=/Week 1/notes.txt"},
      {"Week 1/../notes.txt", true, "invalid path"},
      {"Week 1\\..\\notes.txt", true, "invalid path"},
      {"..", false, "invalid path"},
      {"Week 1/..notes.txt", true, missing},
      {ws.string() + "/a.txt", true, "=/a.txt"},
      {(base / "Course" / "secret.txt").string(), true, "path escapes workspace"},
      {"inside_link/notes.txt", true, "=/Week 1/notes.txt"},
      {"out_link/secret.txt", true, "path escapes workspace"},
      {"out_file_link", true, "path escapes workspace"},
      {"missing.txt", true, missing},
      {"loop_a", true, "Too many levels of symbolic links (os error 40)"},
      {"", false, "path escapes workspace"},
      {"/", false, "no parent"},
      {"/notes.txt", false, "path escapes workspace"},
      {"new.txt", false, "=/new.txt"},
      {"Week 1/new.txt/.", false, "=/Week 1/new.txt"},
      {"inside_link/new.txt", false, "=/Week 1/new.txt"},
      {"out_link/new.txt", false, "path escapes workspace"},
      {"out_file_link", false, "path escapes workspace"},
      {"dangling_out", false, "path escapes workspace"},
      {"dangling_in", false, "=/dangling_in"},
      {"loop_a", false, "Too many levels of symbolic links (os error 40)"},
      {"missing/new.txt", false, missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel + (c.must_exist ? " (must exist)" : " (new)"));
    auto answer = resolve_in_workspace(ws.string(), c.rel, c.must_exist);
    if (c.expected.front() == '=') {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ(*answer, ws.string() + c.expected.substr(1));
    } else {
      ASSERT_FALSE(answer) << *answer;
      EXPECT_EQ(answer.error(), c.expected);
    }
  }
}

TEST_F(WorkspacePaths, RootThatCannotBeCanonicalisedAnswersTheOsText) {
  auto answer = resolve_in_workspace((base / "gone").string(), "a.txt", true);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "No such file or directory (os error 2)");
}

TEST_F(WorkspacePaths, NewEntryPathJoinsParentAndNameAndRefusesTakenNames) {
  EXPECT_EQ(*new_entry_path(ws.string(), "/Week 1/", "x.txt"), (ws / "Week 1" / "x.txt").string());
  EXPECT_EQ(*new_entry_path(ws.string(), "Week 1", "x.txt"), (ws / "Week 1" / "x.txt").string());
  EXPECT_EQ(*new_entry_path(ws.string(), "", "Notes"), (ws / "Notes").string());
  EXPECT_EQ(*new_entry_path(ws.string(), "", "dangling_in"), (ws / "dangling_in").string());
  EXPECT_EQ(new_entry_path(ws.string(), "", "notes").error(), "already exists");
  EXPECT_EQ(new_entry_path(ws.string(), "Week 1", "notes.txt").error(), "already exists");
  EXPECT_EQ(new_entry_path(ws.string(), "out_link", "x.txt").error(), "path escapes workspace");
}

TEST(EntryNames, TrimsWhiteSpaceAndRefusesReservedCharacters) {
  const std::vector<std::pair<std::string, std::string>> accepted = {
      {"  Lab 3 \t\n", "Lab 3"}, {"\xC2\xA0Lab\xE3\x80\x80", "Lab"}, {"CON", "CON"},
      {"trailing.", "trailing."}, {"...", "..."}, {"caf\xC3\xA9", "caf\xC3\xA9"}};
  for (const auto& [name, trimmed] : accepted) {
    auto answer = validate_entry_name(name);
    ASSERT_TRUE(answer) << name;
    EXPECT_EQ(*answer, trimmed);
  }
  for (std::string name :
       {"Lab:3", "a/b", "a\\b", "?", "   ", "", ".", " .. ", "<x>", "a\"b", "a|b", "a*", "x\xF1 ", "caf\xE9"})
    EXPECT_EQ(validate_entry_name(name).error(), "invalid name") << name;
}
}  // namespace
}  // namespace qv
