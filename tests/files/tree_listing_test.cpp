/*
 * Tests list_tree_json, which turns a folder into JSON text of nested records. Each test builds a
 * tree in a temporary folder and checks either the exact text or the parsed fields. The helpers
 * set file times without following links, parse a listing while reporting its error, and collect
 * the top-level names. The last test lowers the process's open-file limit so that some nested
 * folders cannot be opened, and checks that the listing still succeeds with those folders left
 * without children.
 */
#include "files/tree_listing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "base/json.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// AT_SYMLINK_NOFOLLOW sets the times on a link itself rather than its target. The two entries are
// the access and modification times, both set to seconds.
void set_mtime(const fs::path& path, std::time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// On failure this records the error as a test failure and returns a null json.
json listed(const fs::path& root) {
  auto answer = list_tree_json(root.string());
  EXPECT_TRUE(answer) << answer.error();
  return answer ? json::parse(*answer) : json();
}

std::vector<std::string> names(const json& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) out.push_back(entry["name"]);
  return out;
}

TEST(TreeListing, WritesCompactRecordsWithKeysInOrder) {
  test::TempDir dir;
  // An empty folder lists as "[]". The expected text fixes the key order. It shows that a folder
  // has size 0 and its own mtime, while a file has children null and a lowercased extension.
  EXPECT_EQ(*list_tree_json(dir.path().string()), "[]");
  fs::create_directory(dir / "Folder");
  test::write_file(dir / "Folder" / "Inner.TXT", "12345");
  set_mtime(dir / "Folder" / "Inner.TXT", 1700000000);
  set_mtime(dir / "Folder", 1600000000);
  EXPECT_EQ(*list_tree_json(dir.path().string()),
            R"([{"name":"Folder","rel_path":"Folder","is_dir":true,"ext":"","size":0,"modified":1600000000,)"
            R"("children":[{"name":"Inner.TXT","rel_path":"Folder/Inner.TXT","is_dir":false,"ext":"txt",)"
            R"("size":5,"modified":1700000000,"children":null}]}])");
}

TEST(TreeListing, SortsByBytesAndSkipsHiddenAndToolFolders) {
  test::TempDir dir;
  for (const char* file : {"b.txt", "A.pdf", ".hidden"}) test::write_file(dir / file, "x");
  for (const char* folder : {"a", "node_modules", "Node_Modules", "target", "Target", ".git", ".quorvella"})
    fs::create_directory(dir / folder);
  test::write_file(dir / "a" / ".env", "x");
  json tree = listed(dir.path());
  // Names are sorted by raw bytes, so uppercase comes before lowercase. Hidden names are skipped,
  // and node_modules and target are skipped only in lowercase.
  EXPECT_EQ(names(tree), (std::vector<std::string>{"A.pdf", "Node_Modules", "Target", "a", "b.txt"}));
  // The only child of "a" is hidden, so its children list is empty.
  EXPECT_TRUE(tree[3]["children"].empty());
}

TEST(TreeListing, ExtensionsTimesLinksAndOddNames) {
  test::TempDir dir;
  for (const char* file : {"Report.PDF", "archive.tar.gz", "Makefile", "dot.", "R\xC3\xA9sum\xC3\xA9.\xC3\x89PS", "bad\xFF.txt"})
    test::write_file(dir / file, "x");
  // A time 200 days before the epoch gives a null modified.
  set_mtime(dir / "Makefile", -86400 * 200);
  fs::create_directory(dir / "real");
  test::write_file(dir / "real" / "inside.txt", "x");
  fs::create_directory_symlink("real", dir / "linked.dir");

  json tree = listed(dir.path());
  std::map<std::string, json> by_name;
  for (const auto& entry : tree) by_name[entry["name"]] = entry;
  EXPECT_EQ(by_name["Report.PDF"]["ext"], "pdf");
  EXPECT_EQ(by_name["archive.tar.gz"]["ext"], "gz");
  EXPECT_EQ(by_name["Makefile"]["ext"], "");
  EXPECT_TRUE(by_name["Makefile"]["modified"].is_null());
  EXPECT_EQ(by_name["dot."]["ext"], "");
  // The extension is lowercased beyond ASCII letters as well.
  EXPECT_EQ(by_name["R\xC3\xA9sum\xC3\xA9.\xC3\x89PS"]["ext"], "\xC3\xA9ps");
  // The invalid byte is replaced in both the name and rel_path.
  ASSERT_TRUE(by_name.count("bad\xEF\xBF\xBD.txt"));
  EXPECT_EQ(by_name["bad\xEF\xBF\xBD.txt"]["rel_path"], "bad\xEF\xBF\xBD.txt");
  const json& link = by_name["linked.dir"];
  // The link to a folder is not followed. It is listed as a non-folder with no children, and its
  // extension comes from the link's own name.
  EXPECT_FALSE(link["is_dir"]);
  EXPECT_TRUE(link["children"].is_null());
  EXPECT_EQ(link["ext"], "dir");
  EXPECT_EQ(link["size"], 4);  // the link's own size: its target text
}

TEST(TreeListing, UnlistableRootIsAnError) {
  test::TempDir dir;
  test::write_file(dir / "file", "x");
  EXPECT_EQ(list_tree_json((dir / "missing").string()).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(list_tree_json((dir / "file").string()).error(), "Not a directory (os error 20)");
}

// The descriptor limit that leaves `free_slots` descriptors free below it.
rlim_t limit_leaving(int free_slots) {
  // Counts upward from descriptor 0, skipping numbers already open, until free_slots free numbers
  // have been passed. For example, with 0 to 3 open and free_slots 2, numbers 4 and 5 are free and
  // the result is 6.
  std::set<int> open_fds;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) open_fds.insert(std::stoi(entry.path().filename()));
  int limit = 0;
  for (int free_seen = 0; free_seen < free_slots; ++limit)
    if (!open_fds.count(limit)) ++free_seen;
  return static_cast<rlim_t>(limit);
}

// Root is not stopped by permission bits, so the folders that cannot be opened come from a descriptor limit.
TEST(TreeListing, FolderThatCannotBeOpenedIsListedWithoutChildren) {
  test::TempDir dir;
  fs::path deep = dir.path();
  for (int level = 0; level < 20; ++level) deep /= "d" + std::to_string(level);
  fs::create_directories(deep);
  test::write_file(deep / "leaf.txt", "x");

  struct rlimit saved {};
  getrlimit(RLIMIT_NOFILE, &saved);
  struct rlimit low = saved;
  // Eight free descriptors for 20 nested levels, so the checks below expect the walk to stop
  // partway down.
  low.rlim_cur = limit_leaving(8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  auto answer = list_tree_json(dir.path().string());
  // The limit is restored before any assertion, so a failing check cannot leave it low.
  setrlimit(RLIMIT_NOFILE, &saved);

  ASSERT_TRUE(answer) << answer.error();
  json node = json::parse(*answer);
  int depth = 0;
  // Each level must hold exactly one folder. Following the children until they are empty counts
  // how deep the listing reached, which must be more than 1 and less than the 20 levels made.
  while (!node.empty()) {
    ASSERT_EQ(node.size(), 1u);
    EXPECT_TRUE(node[0]["is_dir"]);
    node = node[0]["children"];
    ++depth;
  }
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, 20);
}
}  // namespace
}  // namespace qv
