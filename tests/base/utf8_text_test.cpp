#include "base/utf8_text.hpp"

#include <gtest/gtest.h>

namespace qv {
namespace {
TEST(Utf8Text, TrimsAndFindsUnicodeWhiteSpaceAndCountsUnits) {
  EXPECT_EQ(trim_white_space(" \t\r\nkey\u00a0\u3000\n"), "key");
  EXPECT_EQ(trim_white_space("\u2028"), "");
  EXPECT_TRUE(contains_white_space("a\u200ab"));
  EXPECT_FALSE(contains_white_space("a\u200bb"));  // zero-width space is not White_Space
  EXPECT_EQ(utf16_length("a\u00e9\u20ac\U0001F600"), 5u);
  EXPECT_EQ(first_characters("\u00e9t\u00e9", 2), "\u00e9t");
  EXPECT_EQ(first_characters("ab", 5), "ab");
}

TEST(Utf8Text, ASequenceCutOffByTheEndIsReadNoFurther) {
  // The bytes after the view's end would complete U+2003 EM SPACE.
  const std::string_view cut("ab\xE2\x80\x83", 3);
  EXPECT_FALSE(contains_white_space(cut));
  EXPECT_EQ(trim_white_space(cut), cut);
  // A lead byte without its continuation swallows none of the white space after it.
  EXPECT_EQ(trim_white_space("x\xF1 "), "x\xF1");
  EXPECT_TRUE(contains_white_space("\xE2 a"));
}
}  // namespace
}  // namespace qv
