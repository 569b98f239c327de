#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "file_command_fixture.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// GLib reads the home and data folders once per process, so they point at a folder on a real disk before
// any test runs; the workspaces live on the same disk, where the home trash takes them.
const fs::path& trash_home() {
  static test::TempDir home;
  return home.path();
}
const bool kHomeSet = [] {
  setenv("HOME", trash_home().c_str(), 1);
  setenv("XDG_DATA_HOME", (trash_home() / "data").c_str(), 1);
  return true;
}();

TEST(TrashEntry, MovesFilesAndFoldersToTheTrash) {
  test::TempDir dir;
  test::FileCommandFixture files(dir.path());
  test::write_file(files.ws / "old.txt", "x");
  fs::create_directories(files.ws / "Week 1" / "inner");
  EXPECT_TRUE(files.call("trash_entry", {{"relPath", "old.txt"}}).ok);
  EXPECT_TRUE(files.call("trash_entry", {{"relPath", "Week 1"}}).ok);
  EXPECT_FALSE(fs::exists(files.ws / "old.txt"));
  EXPECT_FALSE(fs::exists(files.ws / "Week 1"));
  EXPECT_EQ(test::read_file(trash_home() / "data" / "Trash" / "files" / "old.txt"), "x");
  EXPECT_TRUE(fs::is_directory(trash_home() / "data" / "Trash" / "files" / "Week 1" / "inner"));
  // The info file names where each entry was, for the file manager's restore.
  const std::string info = test::read_file(trash_home() / "data" / "Trash" / "info" / "Week 1.trashinfo");
  const std::string ws = fs::canonical(files.ws).string();
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + ws + "/Week%201\nDeletionDate=20")) << info;
  EXPECT_TRUE(fs::exists(trash_home() / "data" / "Trash" / "info" / "old.txt.trashinfo"));

  // A second entry of the same name takes the next free name in the Trash.
  test::write_file(files.ws / "old.txt", "y");
  EXPECT_TRUE(files.call("trash_entry", {{"relPath", "old.txt"}}).ok);
  EXPECT_EQ(test::read_file(trash_home() / "data" / "Trash" / "files" / "old.txt.1"), "y");
  EXPECT_TRUE(fs::exists(trash_home() / "data" / "Trash" / "info" / "old.txt.1.trashinfo"));

  EXPECT_EQ(files.error_of("trash_entry", {{"relPath", ""}}), "invalid path");
  EXPECT_EQ(files.error_of("trash_entry", {{"relPath", "old.txt"}}), "No such file or directory (os error 2)");
  EXPECT_TRUE(fs::exists(files.ws));
}

// /dev/shm is a memory file system without a trash: the file must stay, never be deleted instead.
TEST(TrashEntry, AVolumeWithoutATrashAnswersItsErrorAndKeepsTheFile) {
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  std::string pattern = "/dev/shm/quorvella-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path base = pattern;
  {
    test::FileCommandFixture files(base);
    test::write_file(files.ws / "keep.txt", "x");
    Answer answer = files.call("trash_entry", {{"relPath", "keep.txt"}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value.get<std::string>().rfind("move to trash failed: ", 0), 0u) << answer.value;
    EXPECT_EQ(test::read_file(files.ws / "keep.txt"), "x");
  }
  fs::remove_all(base);
}
}  // namespace
}  // namespace qv
