/*
 * Feeds pieces of bytes to Utf8StreamDecoder and checks that a character split across pieces comes
 * out whole, that bad input becomes U+FFFD, and that finish() turns an unfinished tail into one
 * replacement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace qv {
namespace {
// U+FFFD REPLACEMENT CHARACTER, encoded in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  std::vector<std::string> pieces;
  std::string text;
};

TEST(Utf8StreamDecoder, KeepsSplitCharactersWholeAndReplacesEachBadSubsequenceOnce) {
  // A truncated sequence followed by a valid byte gives one replacement, while the overlong,
  // surrogate and out-of-range cases give one per byte. Empty pieces leave the held bytes of a
  // split character alone.
  std::vector<DecodeCase> cases = {
      {"ascii", {"hello"}, "hello"},
      {"two-byte split", {"a\xC3", "\xA9z"}, "a\xC3\xA9z"},
      {"three-byte split after one", {"\xE2", "\x82\xAC"}, "\xE2\x82\xAC"},
      {"three-byte split after two", {"\xE2\x82", "\xAC"}, "\xE2\x82\xAC"},
      {"four-byte over three pieces", {"\xF0\x9F", "\x98", "\x80!"}, "\xF0\x9F\x98\x80!"},
      {"lone continuation", {"a\x80z"}, "a" + fffd + "z"},
      {"invalid lead bytes", {"\xC0\xC1\xF5\xFF"}, fffd + fffd + fffd + fffd},
      {"truncated then ascii", {"\xE2\x82", "A"}, fffd + "A"},
      {"overlong three-byte", {"\xE0\x80\x80"}, fffd + fffd + fffd},
      {"surrogate", {"\xED\xA0\x80"}, fffd + fffd + fffd},
      {"above U+10FFFF", {"\xF4\x90\x80\x80"}, fffd + fffd + fffd + fffd},
      {"incomplete at the end", {"ok\xF0\x9F\x98"}, "ok" + fffd},
      {"empty pieces", {"", "\xC3", "", "\xA9"}, "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    Utf8StreamDecoder decoder;
    std::string text;
    for (const auto& piece : c.pieces) text += decoder.decode(piece);
    // finish() comes after the last piece so that an incomplete sequence still held is emitted as
    // a replacement.
    text += decoder.finish();
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST(Utf8StreamDecoder, WholeStringMatchesTheStream) {
  // decode_utf8_lossy on a whole string gives the stream's result, including one replacement for
  // the sequence cut off at the end.
  EXPECT_EQ(decode_utf8_lossy("caf\xC3\xA9 \xFF end\xE2\x82"), "caf\xC3\xA9 " + fffd + " end" + fffd);
}
}  // namespace
}  // namespace qv
