/*
 * Checks that MemoryFile keeps appended text, and that after seal() appends, writes through its
 * descriptor and truncation are all refused while the bytes can still be read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "base/memory_file.hpp"

namespace qv {
namespace {
TEST(MemoryFile, KeepsWhatIsAppendedAndOnceSealedTakesNoChange) {
  auto file = MemoryFile::make("test");
  ASSERT_TRUE(file) << file.error();
  ASSERT_TRUE(file->append("one "));
  ASSERT_TRUE(file->append("two"));
  EXPECT_EQ(file->size(), 7u);
  ASSERT_TRUE(file->seal());
  EXPECT_FALSE(file->append("three"));
  EXPECT_LT(pwrite(file->fd(), "X", 1, 0), 0) << "no overwrite";
  // The refused pwrite must set errno to EPERM.
  EXPECT_EQ(errno, EPERM);
  EXPECT_NE(ftruncate(file->fd(), 0), 0) << "no shrinking";
  char back[8] = {};
  EXPECT_EQ(pread(file->fd(), back, sizeof back, 0), 7);
  EXPECT_STREQ(back, "one two");
}
}  // namespace
}  // namespace qv
