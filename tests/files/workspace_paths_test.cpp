/*
 * Tests the two workspace entry helpers. new_entry_at resolves a parent folder inside an opened
 * WorkspaceDir and pairs an open descriptor of that folder with a new name, which must not already
 * be taken. validate_entry_name trims a name and answers either the trimmed text or "invalid
 * name".
 */
#include "files/workspace_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

TEST(NewEntries, JoinParentAndNameAndRefuseTakenNames) {
  test::TempDir dir;
  // The path is made canonical so that the resolved path read back from the folder's descriptor
  // can be compared with these expected paths.
  const fs::path ws = fs::canonical(dir.path());
  fs::create_directories(ws / "Week 1");
  fs::create_directories(ws / "notes");
  fs::create_directories(dir / "outside");
  test::write_file(ws / "Week 1" / "notes.txt", "n");
  fs::create_directory_symlink("../outside", ws / "out_link");
  fs::create_symlink("fresh.txt", ws / "dangling_in");
  auto workspace = WorkspaceDir::open(ws.string());
  ASSERT_TRUE(workspace);
  // "Notes" is accepted at the root beside the "notes" folder, so the taken-name check is
  // case-sensitive. "" and "//" both mean the root, and slashes around the parent are ignored.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/Week 1/", "x.txt", ws / "Week 1" / "x.txt"},
      {"Week 1", "x.txt", ws / "Week 1" / "x.txt"},
      {"", "Notes", ws / "Notes"},
      {"//", "Notes", ws / "Notes"},
      {"", "notes", "already exists"},
      {"Week 1", "notes.txt", "already exists"},
      {"", "dangling_in", "already exists"},  // a link stands there, even one that leads nowhere
      {"out_link", "x.txt", "path escapes workspace"},
      {"missing", "x.txt", "No such file or directory (os error 2)"},
  };
  for (const auto& [parent, name, expected] : cases) {
    SCOPED_TRACE(parent + " + " + name);
    auto at = new_entry_at(*workspace, parent, name);
    // An expected value starting with '/' is the full resolved path of a success, since ws is
    // absolute; any other value is the exact error text.
    if (expected.front() == '/') {
      ASSERT_TRUE(at) << at.error();
      EXPECT_EQ(*path_of_descriptor(at->folder.get()) + "/" + at->name, expected);
    } else {
      ASSERT_FALSE(at);
      EXPECT_EQ(at.error(), expected);
    }
  }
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
  for (std::string name : {"Lab:3", "a/b", "a\\b", "?", "   ", "", ".", " .. ", "<x>", "a\"b", "a|b", "a*", "x\xF1 ",
                           "caf\xE9"})
    EXPECT_EQ(validate_entry_name(name).error(), "invalid name") << name;
  // A NUL byte in the middle or at the end refuses the name just as a lone NUL does.
  for (std::string name : {std::string("x\0y", 3), std::string("\0", 1), std::string("x\0", 2)})
    EXPECT_EQ(validate_entry_name(name).error(), "invalid name") << name.size();
}
}  // namespace
}  // namespace qv
