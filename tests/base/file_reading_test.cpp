/*
 * Exercises the file helpers: UTF-8 validation, reading only regular files with symlinks followed,
 * creating a file only where no entry exists, and creating or opening folders. Each failure is
 * compared as text, either the strerror form with its errno number or a short fixed message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/regular_file.hpp"
#include "base/utf8.hpp"
#include "support/outcome_error.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

TEST(Utf8, AcceptsOnlyWellFormedText) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},           {"plain", true},        {"é 🧬 \xEF\xBF\xBF", true}, {"\xF4\x8F\xBF\xBF", true},
      {"caf\xE9", false},   {"\xC0\xAF", false},    {"\xE0\x80\xAF", false},     {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xE2\x82", false}, {"\x80", false},          {"\xF8\x88\x80\x80\x80", false},
  };
  // Every case must give exactly its flag; the empty string counts as valid.
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_utf8(text), valid) << testing::PrintToString(text);
}

TEST(RegularFile, ReadsFilesAndRefusesEverythingElse) {
  test::TempDir dir;
  test::write_file(dir / "file", "bytes");
  fs::create_symlink(dir / "file", dir / "link");
  fs::create_directory(dir / "folder");
  // A FIFO is neither a file nor a folder, so it must get the fixed text instead of an OS error.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::optional<std::string> error;
  };
  // The link is read through to its file, the folder gives its OS text and the FIFO the fixed
  // refusal.
  const std::vector<Case> cases = {{"file", std::nullopt},
                                   {"link", std::nullopt},
                                   {"folder", "Is a directory (os error 21)"},
                                   {"fifo", "not a regular file"},
                                   {"missing", "No such file or directory (os error 2)"}};
  for (const auto& c : cases) {
    auto bytes = read_regular_file(dir / c.name);
    EXPECT_EQ(test::error_of(bytes), c.error) << c.name;
    if (!c.error) {
      EXPECT_EQ(*bytes, "bytes");
    }
  }
  // /dev/zero is a character device with no end, so it is refused by type, since reading it whole
  // would never finish.
  EXPECT_EQ(test::error_of(read_regular_file("/dev/zero")), "not a regular file");
}

TEST(CreateAtomically, WritesOnlyWhereNothingStands) {
  test::TempDir dir;
  test::write_file(dir / "present", "keep");
  // The dangling link points at a name that does not exist yet, to see whether creation follows
  // it.
  fs::create_symlink(dir / "target", dir / "dangling");
  auto folder = open_folder(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_EQ(test::error_of(create_atomically_at(folder->get(), "new", "fresh")), std::nullopt);
  EXPECT_EQ(test::read_file(dir / "new"), "fresh");
  EXPECT_EQ(test::error_of(create_atomically_at(folder->get(), "present", "x")), "File exists (os error 17)");
  EXPECT_EQ(test::read_file(dir / "present"), "keep");
  // A dangling symlink counts as an existing entry: creation fails with EEXIST instead of writing
  // through it, so target is never made.
  EXPECT_EQ(test::error_of(create_atomically_at(folder->get(), "dangling", "x")), "File exists (os error 17)");
  EXPECT_FALSE(fs::exists(dir / "target"));
  // Only present, dangling and new remain, so the atomic create leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(Folders, CreatesParentsAndAnswersTheOsText) {
  test::TempDir dir;
  EXPECT_EQ(test::error_of(create_folder_with_parents(dir / "a" / "b")), std::nullopt);
  EXPECT_TRUE(is_existing_folder(dir / "a" / "b"));
  // Creating a folder that already exists succeeds.
  EXPECT_EQ(test::error_of(create_folder_with_parents(dir / "a")), std::nullopt);
  test::write_file(dir / "file", "x");
  // A regular file in the middle of the path gives ENOTDIR, and is_existing_folder answers false
  // for that file.
  EXPECT_EQ(test::error_of(create_folder_with_parents(dir / "file" / "sub")), "Not a directory (os error 20)");
  EXPECT_FALSE(is_existing_folder(dir / "file"));
  auto missing = open_folder(dir / "missing");
  EXPECT_FALSE(missing);
  // Opening a missing folder answers the ENOENT text.
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}
}  // namespace
}  // namespace qv
