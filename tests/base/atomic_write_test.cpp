#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/atomic_write.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

TEST(AtomicWrite, ReplacesWholeKeepsModeAndLeavesNoTemporary) {
  test::TempDir dir;
  test::write_file(dir / "a.json", "old contents that are longer");
  chmod((dir / "a.json").c_str(), 0640);
  ASSERT_TRUE(write_atomically(dir / "a.json", "new"));
  EXPECT_EQ(test::read_file(dir / "a.json"), "new");
  struct stat st {};
  stat((dir / "a.json").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, ReplacesALinkInsteadOfWritingThroughIt) {
  test::TempDir dir;
  test::write_file(dir / "target", "keep");
  fs::create_symlink(dir / "target", dir / "link");
  ASSERT_TRUE(write_atomically(dir / "link", "new"));
  EXPECT_EQ(test::read_file(dir / "target"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(test::read_file(dir / "link"), "new");
}

TEST(AtomicWrite, FailureLeavesTheOldFileAndAnswersTheOsText) {
  test::TempDir dir;
  fs::create_directory(dir / "folder");
  auto written = write_atomically(dir / "folder", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  auto missing = write_atomically(dir / "no" / "file", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}
}  // namespace
}  // namespace qv
