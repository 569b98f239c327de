/*
 * Drives the write_file_base64 command through FileCommandFixture. Each call either decodes
 * strictly and writes inside the workspace, or is refused with the decoder's or the path gate's
 * text and leaves every file as it was. The fixture lays out a file with mode 0640, a folder, and
 * links that lead inside, outside or nowhere. The table then runs in order against that shared
 * tree and, after each call, reads the file that should hold the resulting bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "file_command_fixture.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
using test::kMissing;
const std::string kEscapes = "path escapes workspace";

class WriteFileBase64 : public ::testing::Test {
 protected:
  WriteFileBase64() : files(dir.path()), ws(files.ws) {
    fs::create_directories(dir / "outside");
    test::write_file(dir / "outside" / "secret.txt", "secret");
    test::write_file(ws / "kept.bin", "old contents");
    // The unusual mode lets the end of the table check that rewriting kept.bin keeps its
    // permissions.
    chmod((ws / "kept.bin").c_str(), 0640);
    fs::create_directory(ws / "folder");
    fs::create_symlink("kept.bin", ws / "alias.bin");
    fs::create_symlink("../outside/secret.txt", ws / "leak.bin");
    fs::create_symlink("gone.bin", ws / "dangling_in.bin");
    fs::create_symlink("../outside/gone.bin", ws / "dangling_out.bin");
    fs::create_directory_symlink("../outside", ws / "out_link");
  }
  // A failed stat leaves st zeroed, so a missing path reads as mode 0.
  mode_t mode_of(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  test::TempDir dir;
  test::FileCommandFixture files;
  fs::path ws;
};

struct Case {
  const char* rel_path;
  std::string b64;
  std::string answer;   // "" when the write succeeds
  // Relative to the workspace; a "../" path names a file outside it, read to show it was not
  // touched.
  const char* written;  // the file that then holds `bytes`
  std::string bytes;
};

TEST_F(WriteFileBase64, DecodesStrictlyAndWritesOnlyInsideTheWorkspace) {
  // Order matters: kept.bin keeps "old contents" through every refusal, becomes "new" near the
  // end, and the alias case then writes through the link into it. In the decoder texts the symbol
  // is the byte's value and the offset its index, e.g. the newline at index 8 of "aGVsbG8K\nd29y".
  // Lengths 1 and 5 are refused as lengths, while length 7 ("aGVsbG8") is refused only for its
  // padding.
  const std::vector<Case> cases = {
      {"empty.bin", "", "", "empty.bin", ""},
      {"one.bin", "AA==", "", "one.bin", std::string(1, '\0')},
      {"two.bin", "/+8=", "", "two.bin", "\xFF\xEF"},
      {"three.bin", "AP9oaQ==", "", "three.bin", std::string("\0\xFFhi", 4)},
      {"folder/new.bin", "aGVsbG8gd29ybGQ=", "", "folder/new.bin", "hello world"},
      // A link inside to nothing is replaced by the file.
      {"dangling_in.bin", "eA==", "", "dangling_in.bin", "x"},
      // Refusals: the decoder's four texts, the gate's texts, folders.
      {"kept.bin", "aGVsbG8K\nd29y", "Invalid symbol 10, offset 8.", "kept.bin", "old contents"},
      {"kept.bin", "aGVsbG8gd29y\n", "Invalid symbol 10, offset 12.", "kept.bin", "old contents"},
      {"kept.bin", "aGVs bG8=", "Invalid symbol 32, offset 4.", "kept.bin", "old contents"},
      {"kept.bin", "aGVsbG8-", "Invalid symbol 45, offset 7.", "kept.bin", "old contents"},
      {"kept.bin", "AA==AA==", "Invalid symbol 61, offset 2.", "kept.bin", "old contents"},
      {"kept.bin", "A===", "Invalid symbol 61, offset 1.", "kept.bin", "old contents"},
      {"kept.bin", "====", "Invalid symbol 61, offset 0.", "kept.bin", "old contents"},
      {"kept.bin", "AA=A", "Invalid symbol 61, offset 2.", "kept.bin", "old contents"},
      {"kept.bin", "AAAA=", "Invalid symbol 61, offset 4.", "kept.bin", "old contents"},
      {"kept.bin", "A", "Invalid input length: 1", "kept.bin", "old contents"},
      {"kept.bin", "AAAAA", "Invalid input length: 5", "kept.bin", "old contents"},
      {"kept.bin", "AB==", "Invalid last symbol 66, offset 1.", "kept.bin", "old contents"},
      {"kept.bin", "AAB=", "Invalid last symbol 66, offset 2.", "kept.bin", "old contents"},
      {"kept.bin", "aGVsbG8", "Invalid padding", "kept.bin", "old contents"},
      {"kept.bin", "aGVsbA", "Invalid padding", "kept.bin", "old contents"},
      {"kept.bin", "aGVsbA=", "Invalid padding", "kept.bin", "old contents"},
      {"folder", "eA==", "target is a folder", "kept.bin", "old contents"},
      {"folder", "not base64", "target is a folder", "kept.bin", "old contents"},
      {"missing/new.bin", "eA==", kMissing, "kept.bin", "old contents"},
      {"leak.bin", "eA==", kEscapes, "../outside/secret.txt", "secret"},
      {"dangling_out.bin", "eA==", kEscapes, "../outside/secret.txt", "secret"},
      {"out_link/new.bin", "eA==", kEscapes, "../outside/secret.txt", "secret"},
      {"../outside/secret.txt", "eA==", "invalid path", "../outside/secret.txt", "secret"},
      {"kept.bin", "bmV3", "", "kept.bin", "new"},
      // A link inside to a file is written through and stays a link.
      {"alias.bin", "dmlhIGxpbms=", "", "kept.bin", "via link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rel_path) + " <- " + c.b64);
    // error_of answers "(success)" when the call succeeds, so one comparison covers both outcomes.
    EXPECT_EQ(files.error_of("write_file_base64", {{"relPath", c.rel_path}, {"b64", c.b64}}),
              c.answer.empty() ? "(success)" : c.answer);
    EXPECT_EQ(test::read_file(ws / c.written), c.bytes);
  }
  EXPECT_TRUE(fs::is_symlink(ws / "alias.bin"));
  EXPECT_EQ(mode_of(ws / "kept.bin"), 0640u);
  EXPECT_FALSE(fs::exists(ws / "missing"));
  // Neither the dangling outward link nor the outward folder link made a file appear outside.
  EXPECT_FALSE(fs::exists(dir / "outside" / "gone.bin"));
  EXPECT_FALSE(fs::exists(dir / "outside" / "new.bin"));
  EXPECT_EQ(fs::directory_iterator(ws / "folder")->path().filename(), "new.bin");
}

TEST_F(WriteFileBase64, NeedsAWorkspaceAndTextArguments) {
  // rfind at position 0 tests that the error starts with this prefix; the rest of the text is not
  // pinned.
  EXPECT_EQ(files.error_of("write_file_base64", {{"relPath", "a"}, {"b64", 7}}).rfind("invalid args `b64`", 0), 0u);
  EXPECT_EQ(files.error_of("write_file_base64", {{"b64", ""}}).rfind("invalid args `relPath`", 0), 0u);
  // With the workspace folder gone, the command reports that none is set rather than a path error.
  fs::remove_all(ws);
  EXPECT_EQ(files.error_of("write_file_base64", {{"relPath", "a"}, {"b64", ""}}), "no workspace folder set");
}

TEST_F(WriteFileBase64, RoundTripsEveryByteAtEachTailLength) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Lengths 0 to 3 give each remainder mod 3, hence each padding form. 254, 255 and 256 leave
  // remainders 2, 0 and 1 while covering every byte value.
  for (std::size_t length : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
    const std::string bytes = all.substr(0, length);
    test::write_file(ws / "src.bin", bytes);
    // read_file_base64 answers a JSON string, parsed here to get the text to send back.
    const std::string b64 = json::parse(files.call("read_file_base64", {{"relPath", "src.bin"}}).json_body()).get<std::string>();
    ASSERT_TRUE(files.call("write_file_base64", {{"relPath", "round.bin"}, {"b64", b64}}).ok) << length;
    EXPECT_EQ(test::read_file(ws / "round.bin"), bytes) << length;
  }
}
}  // namespace
}  // namespace qv
