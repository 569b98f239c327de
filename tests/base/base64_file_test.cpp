/*
 * Checks that read_base64_json_string turns the bytes behind a file descriptor into a quoted
 * base64 JSON string equal to GLib's encoding, and that a failed read comes back as the OS error
 * text.
 */
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "base/base64_file.hpp"
#include "base/handle.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
// Sizes around the encoder's pieces of 3 × 64 KiB and the groups of three.
TEST(Base64File, MatchesGLibsEncodingAcrossPiecesAndTails) {
  test::TempDir dir;
  std::mt19937 random(7);
  // 196608 is exactly one piece of 3 × 64 KiB, so 196607, 196608, 196609 and 196610 sit on either
  // side of that edge, 400000 spans more than two pieces, and 0 to 5 cover every remainder modulo
  // three.
  for (std::size_t size : {0, 1, 2, 3, 4, 5, 196607, 196608, 196609, 196610, 400000}) {
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(dir / "f", std::ios::binary) << bytes;
    UniqueFd fd(open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC));
    auto text = read_base64_json_string(fd.get());
    ASSERT_TRUE(text) << size;
    gchar* expected = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    EXPECT_EQ(*text, "\"" + std::string(expected) + "\"") << size;
    g_free(expected);
  }
}

TEST(Base64File, AnswersTheOsErrorOfAFailedRead) {
  test::TempDir dir;
  // A directory opens but cannot be read, so the read fails with EISDIR and that text is what the
  // reader reports.
  UniqueFd folder(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  auto text = read_base64_json_string(folder.get());
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Is a directory (os error 21)");
}
}  // namespace
}  // namespace qv
