/*
 * Tests serve_local_file, which serves files only from folders admitted to a FileScope. It covers
 * byte ranges and their statuses, refusals outside the scope and the headers sent. The body is a
 * FileSpan read after the answer is made, so the tests can race or shrink the file in between.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/file_scope.hpp"
#include "host/local_file.hpp"
#include "support/name_swapper.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

struct RangeCase {
  std::string range;  // empty: no Range header
  int status;
  std::string body;
  std::string content_range;
};

// The whole body, read the way the shells stream it: a few bytes at a time.
std::string read_body(FileSpan& span) {
  // A three-byte buffer forces many reads per body. A read error ends the loop like end of file,
  // returning what came so far.
  std::string body;
  char piece[3];
  for (;;) {
    auto got = span.read(piece, sizeof piece);
    if (!got || *got == 0) return body;
    body.append(piece, *got);
  }
}

TEST(LocalFile, ServesAdmittedFilesWithByteRanges) {
  test::TempDir dir;
  fs::create_directory(dir / "Course");
  test::write_file(dir / "Course" / "clip.mp4", "0123456789");
  FileScope scope;
  ASSERT_TRUE(scope.admit((dir / "Course").string()));
  const std::vector<RangeCase> cases = {
      {"", 200, "0123456789", ""},
      {"bytes=2-4", 206, "234", "bytes 2-4/10"},
      {"bytes=7-", 206, "789", "bytes 7-9/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=5-99", 206, "56789", "bytes 5-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=4-2", 416, "", "bytes */10"},
      {"items=0-1", 416, "", "bytes */10"},
  };
  for (const auto& c : cases) {
    auto r = serve_local_file(scope, (dir / "Course" / "clip.mp4").string(),
                              c.range.empty() ? std::nullopt : std::optional<std::string>(c.range));
    EXPECT_EQ(r.status, c.status) << c.range;
    // left() is the number of bytes still to send, checked before any read.
    EXPECT_EQ(r.body.left(), c.body.size()) << c.range;
    EXPECT_EQ(read_body(r.body), c.body) << c.range;
    if (c.status != 416) {
      EXPECT_EQ(r.content_type, "video/mp4") << c.range;
    }
    if (!c.content_range.empty()) {
      EXPECT_EQ(r.headers["Content-Range"], c.content_range) << c.range;
    }
    EXPECT_EQ(r.headers["X-Content-Type-Options"], "nosniff") << c.range;
  }
}

TEST(LocalFile, RefusesWhatLiesOutsideTheAdmittedFolders) {
  test::TempDir dir;
  // "Cours" is a string prefix of "Course", so this checks that admitting the first does not admit
  // its sibling.
  fs::create_directory(dir / "Cours");
  fs::create_directory(dir / "Course");
  test::write_file(dir / "Course" / "secret.txt", "x");
  test::write_file(dir / "Cours" / "page.html", "<script>1</script>");
  fs::create_symlink(dir / "Course" / "secret.txt", dir / "Cours" / "link.txt");
  FileScope scope;
  // Before any folder is admitted, everything is refused.
  EXPECT_EQ(serve_local_file(scope, (dir / "Cours" / "page.html").string(), std::nullopt).status, 403);
  ASSERT_TRUE(scope.admit((dir / "Cours").string()));
  // A link inside leading to an outside file and a ".." path are refused like a direct outside
  // path.
  for (const char* outside : {"Course/secret.txt", "Cours/link.txt", "Cours/../Course/secret.txt"})
    EXPECT_EQ(serve_local_file(scope, (dir / outside).string(), std::nullopt).status, 403) << outside;
  auto page = serve_local_file(scope, (dir / "Cours" / "page.html").string(), std::nullopt);
  EXPECT_EQ(page.status, 200);
  // The bare sandbox directive keeps a served page's scripts from running.
  EXPECT_EQ(page.headers["Content-Security-Policy"], "sandbox; default-src 'self' data: blob:; style-src 'self' 'unsafe-inline' data:");
  EXPECT_EQ(page.headers["X-Content-Type-Options"], "nosniff");
  // A folder inside the scope is not a file and gets 404, not 403.
  EXPECT_EQ(serve_local_file(scope, (dir / "Cours").string(), std::nullopt).status, 404);
}

// While a folder of the admitted one keeps trading names with a link that leads outside, no answer is
// ever the outside file.
TEST(LocalFile, NeverServesTheOutsideFileWhileAFolderAndALinkAreSwapped) {
  // NameSwapper keeps exchanging the names dir and link while ws/dir/f.txt is requested 2000
  // times. Answers other than 200 are skipped, and only bodies are counted.
  test::TempDir dir;
  const fs::path ws = dir / "ws";
  fs::create_directories(ws / "dir");
  fs::create_directories(dir / "outside");
  test::write_file(ws / "dir" / "f.txt", "inside");
  test::write_file(dir / "outside" / "f.txt", "outside");
  fs::create_directory_symlink("../outside", ws / "link");
  FileScope scope;
  ASSERT_TRUE(scope.admit(ws.string()));
  int outside = 0, inside = 0;
  long swaps = 0;
  {
    test::NameSwapper swapper(ws, "dir", "link");
    for (int round = 0; round < 2000; ++round) {
      auto r = serve_local_file(scope, (ws / "dir" / "f.txt").string(), std::nullopt);
      if (r.status != 200) continue;
      const std::string body = read_body(r.body);
      outside += body == "outside" ? 1 : 0;
      inside += body == "inside" ? 1 : 0;
    }
    swaps = swapper.swaps();
  }
  EXPECT_EQ(outside, 0);
  // The race really ran: the folder was swapped throughout and some answers found it in place.
  EXPECT_GT(swaps, 100);
  EXPECT_GT(inside, 0);
}

TEST(LocalFile, AFileThatShrinksWhileSentEndsItsAnswerWithAnError) {
  test::TempDir dir;
  test::write_file(dir / "clip.mp4", "0123456789");
  FileScope scope;
  ASSERT_TRUE(scope.admit(dir.path().string()));
  auto r = serve_local_file(scope, (dir / "clip.mp4").string(), std::nullopt);
  ASSERT_EQ(r.status, 200);
  // The answer was made for 10 bytes. Shrinking the file to 4 before reading makes the span
  // deliver the 4 that remain, then fail rather than end short.
  fs::resize_file(dir / "clip.mp4", 4);
  char piece[16];
  auto got = r.body.read(piece, sizeof piece);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(piece, *got), "0123");
  auto rest = r.body.read(piece, sizeof piece);
  ASSERT_FALSE(rest);
  EXPECT_EQ(rest.error(), "the file ended before its answer did");
}
}  // namespace
}  // namespace qv
