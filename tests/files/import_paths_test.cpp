#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "file_command_fixture.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

class ImportPaths : public ::testing::Test {
 protected:
  ImportPaths() : files(dir.path()), ws(files.ws), from(dir / "from") { fs::create_directories(from); }
  Answer import(const std::string& rel_dest, const std::vector<fs::path>& paths) {
    json list = json::array();
    for (const auto& p : paths) list.push_back(p.string());
    return files.call("import_paths", {{"relDest", rel_dest}, {"paths", list}});
  }

  test::TempDir dir;
  test::FileCommandFixture files;
  fs::path ws, from;
};

TEST_F(ImportPaths, NamesCopiesAfterTakenNames) {
  fs::create_directories(ws / "docs");
  for (const char* name : {"report.pdf", "report (1).pdf"}) test::write_file(ws / "docs" / name, "old");
  for (const char* name : {"report.pdf", "data.tar.gz", ".env", "Makefile"}) test::write_file(from / name, name);
  chmod((from / "Makefile").c_str(), 0750);

  EXPECT_EQ(import("docs", {from / "report.pdf"}).value, json({"report (2).pdf"}));
  EXPECT_EQ(test::read_file(ws / "docs" / "report (2).pdf"), "report.pdf");
  EXPECT_EQ(test::read_file(ws / "docs" / "report.pdf"), "old");

  EXPECT_EQ(import("/", {from / "data.tar.gz", from / "data.tar.gz", from / ".env", from / ".env", from / "Makefile"}).value,
            json({"data.tar.gz", "data.tar (1).gz", ".env", ".env (1)", "Makefile"}));
  struct stat st {};
  stat((ws / "Makefile").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  // A root has no name and is skipped.
  EXPECT_EQ(import("", {"/"}).value, json::array());
}

TEST_F(ImportPaths, CopiesFoldersWholeAndStopsAtTheFirstFailure) {
  fs::create_directories(from / "Week 1" / "node_modules");
  test::write_file(from / "Week 1" / ".hidden", "h");
  test::write_file(from / "Week 1" / "node_modules" / "m.js", "m");
  fs::create_directories(ws / "Week 1");
  EXPECT_EQ(import("", {from / "Week 1"}).value, json({"Week 1 (1)"}));
  EXPECT_EQ(test::read_file(ws / "Week 1 (1)" / ".hidden"), "h");
  EXPECT_EQ(test::read_file(ws / "Week 1 (1)" / "node_modules" / "m.js"), "m");

  test::write_file(from / "first.txt", "1");
  EXPECT_EQ(import("", {from / "first.txt", from / "missing.txt"}).value, "No such file or directory (os error 2)");
  EXPECT_TRUE(fs::exists(ws / "first.txt"));
}

TEST_F(ImportPaths, RefusesCopiesThatWouldDescendIntoThemselves) {
  fs::create_directories(ws / "course" / "sub");
  EXPECT_EQ(import("course/sub", {ws / "course"}).value, "cannot import a folder into itself");
  EXPECT_EQ(import("course", {ws / "course"}).value, "cannot import a folder into itself");
  // A picked link to such a folder is followed, so it is refused the same way.
  fs::create_directory_symlink(ws / "course", from / "course_link");
  EXPECT_EQ(import("course/sub", {from / "course_link"}).value, "cannot import a folder into itself");
}

// The user picks a folder, not the places its links lead to: a link below a picked folder is copied as a
// link (as `cp -R` does), and the gate refuses to follow one that leads out. A picked link is followed.
TEST_F(ImportPaths, LinksBelowAPickedFolderAreCopiedAsLinks) {
  fs::create_directories(dir / "private");
  test::write_file(dir / "private" / "id_ed25519", "KEY");
  fs::create_directories(from / "download" / "sub");
  test::write_file(from / "download" / "sub" / "notes.txt", "notes");
  const std::vector<std::pair<std::string, fs::path>> links = {
      {"extra", dir / "private"},                  // absolute, leads out
      {"key", "../../private/id_ed25519"},         // relative, leads out of the copy and the workspace
      {"inside", "sub"},                           // stays inside the copy
      {"notes", "sub/notes.txt"},
      {"up", ".."},                                // a loop, never descended
      {"nowhere", "missing.txt"},
  };
  for (const auto& [name, target] : links) fs::create_symlink(target, from / "download" / name);
  test::write_file(dir / "single.txt", "picked through a link");
  fs::create_symlink(dir / "single.txt", from / "single_link");

  EXPECT_EQ(import("", {from / "download", from / "single_link"}).value, json({"download", "single_link"}));
  for (const auto& [name, target] : links) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_symlink(ws / "download" / name));
    EXPECT_EQ(fs::read_symlink(ws / "download" / name), target);
  }
  EXPECT_FALSE(fs::is_symlink(ws / "single_link"));
  EXPECT_EQ(test::read_file(ws / "single_link"), "picked through a link");

  const std::vector<std::pair<std::string, std::string>> reads = {
      {"download/extra/id_ed25519", "path escapes workspace"},
      {"download/key", "path escapes workspace"},
      {"download/inside/notes.txt", "notes"},
      {"download/notes", "notes"},
  };
  for (const auto& [rel, expected] : reads) EXPECT_EQ(files.call("read_text_file", {{"relPath", rel}}).value, expected) << rel;
  // Nothing of the private folder became a file of the workspace.
  for (const auto& entry : fs::recursive_directory_iterator(ws))
    if (entry.is_regular_file() && !entry.is_symlink()) {
      EXPECT_NE(test::read_file(entry.path()), "KEY") << entry.path();
    }
}

TEST_F(ImportPaths, DestinationMustBeAFolderInsideTheWorkspace) {
  test::write_file(ws / "file.txt", "x");
  test::write_file(from / "a.txt", "a");
  EXPECT_EQ(import("file.txt", {from / "a.txt"}).value, "destination is not a folder");
  EXPECT_EQ(import("missing", {from / "a.txt"}).value, "No such file or directory (os error 2)");
  fs::create_directory_symlink("../from", ws / "out");
  EXPECT_EQ(import("out", {from / "a.txt"}).value, "path escapes workspace");
  EXPECT_EQ(import("../from", {from / "a.txt"}).value, "invalid path");
  // A leading "/" is removed, so an absolute path counts from the workspace folder.
  EXPECT_EQ(import(from.string(), {from / "a.txt"}).value, "No such file or directory (os error 2)");
}
}  // namespace
}  // namespace qv
