/*
 * Builds a temporary tree with a workspace, a sibling folder whose name only begins like it, and
 * many symlinks, then checks that open_beneath, parent_beneath, write_target and existing_entry
 * resolve paths only inside the workspace. Each result is shown as "=" plus the real path below
 * the workspace, read back from the opened descriptor, or as the error text. WorkspaceDir::open
 * must succeed in SetUp before any test runs, and workspace_relative is checked for a workspace
 * named through a link.
 */
#include "base/workspace_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
// The three error texts that recur: ENOENT, ELOOP and the workspace's own refusal.
const std::string kMissing = "No such file or directory (os error 2)";
const std::string kLoop = "Too many levels of symbolic links (os error 40)";
const std::string kEscapes = "path escapes workspace";

// A workspace "Cours" beside a folder "Course" that only begins like it, with links leading inside,
// outside, nowhere and in circles.
class WorkspaceGate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may itself sit behind a symlink, so its canonical form is used;
    // otherwise real paths read back from descriptors would not begin with ws.
    base = fs::canonical(dir.path());
    ws = base / "Cours";
    fs::create_directories(ws / "Week 1");
    fs::create_directories(base / "Course");
    test::write_file(ws / "Week 1" / "notes.txt", "n");
    test::write_file(ws / "a.txt", "a");
    test::write_file(base / "Course" / "secret.txt", "s");
    // Relative link targets resolve from the folder the link sits in: inside_link leads to Week 1,
    // and Week 1/up leads back to the workspace root.
    fs::create_directory_symlink("Week 1", ws / "inside_link");
    fs::create_directory_symlink("..", ws / "Week 1" / "up");
    fs::create_symlink("../a.txt", ws / "Week 1" / "a_link");
    // These lead into Course, whose name begins with the workspace's name, so a check by string
    // prefix alone would take it for part of Cours.
    fs::create_directory_symlink("../Course", ws / "out_link");
    fs::create_symlink("../Course/secret.txt", ws / "out_file_link");
    // Dangling links: one absolute and one relative to a missing file outside, and one to a
    // missing name inside.
    fs::create_symlink(base / "Course" / "missing.txt", ws / "dangling_out");
    fs::create_symlink("../Course/missing.txt", ws / "dangling_out_rel");
    fs::create_symlink("fresh.txt", ws / "dangling_in");
    // Absolute links that point back inside must still resolve; absolute_climbs_out enters the
    // workspace and then climbs out through "..".
    fs::create_symlink(ws / "a.txt", ws / "absolute_inside");
    fs::create_directory_symlink(ws / "Week 1", ws / "absolute_folder");
    fs::create_directory_symlink(ws, ws / "absolute_root");
    fs::create_symlink(ws / "Week 1" / ".." / ".." / "Course" / "secret.txt", ws / "absolute_climbs_out");
    fs::create_symlink(ws / "out_file_link", ws / "absolute_to_out_link");
    fs::create_symlink(ws / "absolute_loop", ws / "absolute_loop");
    // up_twice climbs from Week 1 past the workspace root.
    fs::create_directory_symlink("../..", ws / "Week 1" / "up_twice");
    // loop_a and loop_b lead to each other and, like absolute_loop pointing at itself, must give
    // ELOOP.
    fs::create_symlink("loop_b", ws / "loop_a");
    fs::create_symlink("loop_a", ws / "loop_b");
    auto opened = WorkspaceDir::open(ws.string());
    ASSERT_TRUE(opened) << opened.error();
    // Held in an optional because it can only be opened after the tree exists.
    workspace.emplace(*std::move(opened));
  }

  // "=" and the real path below the workspace, or the error text.
  std::string shown(const Outcome<UniqueFd>& fd) {
    if (!fd) return fd.error();
    auto path = path_of_descriptor(fd->get());
    // Cutting the workspace's path off the real path leaves "" for the root itself, shown as "=".
    return "=" + path->substr(ws.string().size());
  }
  std::string shown(const Outcome<EntryAt>& at) {
    if (!at) return at.error();
    auto folder = path_of_descriptor(at->folder.get());
    // An EntryAt is a held parent folder plus a name inside it, shown joined with "/".
    return "=" + folder->substr(ws.string().size()) + "/" + at->name;
  }

  test::TempDir dir;
  fs::path base, ws;
  std::optional<WorkspaceDir> workspace;
};

struct Case {
  std::string rel;
  std::string expected;  // "=" and the path below the workspace, or the error text
};

TEST_F(WorkspaceGate, OpensExistingEntriesBeneathTheWorkspaceOnly) {
  // Backslashes act as separators and any ".." part or NUL byte makes the path invalid, while an
  // absolute path is accepted only when it lies under the workspace. Links are followed and judged
  // by where they finally lead, so "Week 1/up/a.txt" is allowed.
  const std::vector<Case> cases = {
      {"", "="},
      {"Week 1/notes.txt", "=/Week 1/notes.txt"},
      {"Week 1\\notes.txt", "=/Week 1/notes.txt"},
      {"./Week 1//notes.txt", "=/Week 1/notes.txt"},
      {"Week 1/../notes.txt", "invalid path"},
      {"Week 1\\..\\notes.txt", "invalid path"},
      {std::string("a.txt\0/../x", 11), "invalid path"},
      {std::string("a\0b", 3), "invalid path"},
      {"Week 1/..notes.txt", kMissing},
      {ws.string() + "/a.txt", "=/a.txt"},
      {ws.string(), "="},
      {(base / "Course" / "secret.txt").string(), kEscapes},
      {"/notes.txt", kEscapes},
      {"inside_link/notes.txt", "=/Week 1/notes.txt"},
      {"Week 1/up/a.txt", "=/a.txt"},
      {"Week 1/a_link", "=/a.txt"},
      {"out_link/secret.txt", kEscapes},
      {"out_link", kEscapes},
      {"out_file_link", kEscapes},
      {"dangling_out", kEscapes},
      {"dangling_out_rel", kEscapes},
      {"absolute_inside", "=/a.txt"},
      {"absolute_folder/notes.txt", "=/Week 1/notes.txt"},
      {"absolute_folder/up/a.txt", "=/a.txt"},
      {"absolute_folder/a_link", "=/a.txt"},
      {"absolute_root/absolute_folder", "=/Week 1"},
      {"absolute_root", "="},
      {"absolute_folder/up_twice", kEscapes},
      {"absolute_folder/up_twice/Course/secret.txt", kEscapes},
      {"absolute_climbs_out", kEscapes},
      {"absolute_to_out_link", kEscapes},
      {"absolute_folder/missing.txt", kMissing},
      {"absolute_inside/x", "Not a directory (os error 20)"},
      {"absolute_loop", kLoop},
      {"missing.txt", kMissing},
      {"dangling_in", kMissing},
      {"loop_a", kLoop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    EXPECT_EQ(shown(open_beneath(*workspace, c.rel)), c.expected);
  }
}

TEST_F(WorkspaceGate, FindsTheParentOfANewEntryAndWhereAWriteLands) {
  struct WriteCase {
    std::string rel;
    std::string parent;  // parent_beneath
    std::string target;  // write_target
  };
  // parent_beneath opens the folder that would hold the last name without following a link in that
  // name, while write_target follows it to where a write would land: dangling_in gives its missing
  // target fresh.txt, inside_link gives Week 1 as an entry of the root, and a link that ends at
  // the workspace root is "target is a folder". The empty path escapes, and "/" has no parent.
  const std::vector<WriteCase> cases = {
      {"new.txt", "=/new.txt", "=/new.txt"},
      {"Week 1/new.txt/.", "=/Week 1/new.txt", "=/Week 1/new.txt"},
      {"inside_link/new.txt", "=/Week 1/new.txt", "=/Week 1/new.txt"},
      {"Week 1/a_link", "=/Week 1/a_link", "=/a.txt"},
      {"dangling_in", "=/dangling_in", "=/fresh.txt"},
      {"inside_link", "=/inside_link", "=/Week 1"},
      {"Week 1/up", "=/Week 1/up", "target is a folder"},
      {"out_link/new.txt", kEscapes, kEscapes},
      {"out_file_link", "=/out_file_link", kEscapes},
      {"dangling_out", "=/dangling_out", kEscapes},
      {"dangling_out_rel", "=/dangling_out_rel", kEscapes},
      {"absolute_inside", "=/absolute_inside", "=/a.txt"},
      {"absolute_folder/new.txt", "=/Week 1/new.txt", "=/Week 1/new.txt"},
      {"absolute_folder/a_link", "=/Week 1/a_link", "=/a.txt"},
      {"absolute_root", "=/absolute_root", "target is a folder"},
      {"absolute_climbs_out", "=/absolute_climbs_out", kEscapes},
      {"absolute_to_out_link", "=/absolute_to_out_link", kEscapes},
      {"absolute_loop", "=/absolute_loop", kLoop},
      {"loop_a", "=/loop_a", kLoop},
      {"missing/new.txt", kMissing, kMissing},
      {"", kEscapes, kEscapes},
      {"/", "no parent", "no parent"},
      {"/notes.txt", kEscapes, kEscapes},
      {std::string("x\0y", 3), "invalid path", "invalid path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    EXPECT_EQ(shown(parent_beneath(*workspace, c.rel)), c.parent);
    EXPECT_EQ(shown(write_target(*workspace, c.rel)), c.target);
  }
}

TEST_F(WorkspaceGate, ExistingEntriesAreFoundByTheirRealParentAndName) {
  // existing_entry follows links to the real parent and name and also fills in the real path;
  // anything naming the workspace root itself, directly or through a link, has no parent inside
  // and is an invalid path.
  const std::vector<Case> cases = {
      {"Week 1/notes.txt", "=/Week 1/notes.txt"},
      {"inside_link", "=/Week 1"},
      {"inside_link/notes.txt", "=/Week 1/notes.txt"},
      {"Week 1/a_link", "=/a.txt"},
      {"", "invalid path"},
      {".", "invalid path"},
      {ws.string() + "/", "invalid path"},
      {"Week 1/up", "invalid path"},
      {"out_link", kEscapes},
      {"absolute_inside", "=/a.txt"},
      {"absolute_folder/notes.txt", "=/Week 1/notes.txt"},
      {"absolute_root", "invalid path"},
      {"missing", kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    std::string path;
    auto at = existing_entry(*workspace, c.rel, &path);
    EXPECT_EQ(shown(at), c.expected);
    if (at) {
      // The reported path is the workspace's real path plus the part shown after "=".
      EXPECT_EQ(path, ws.string() + c.expected.substr(1));
    }
  }
}

TEST_F(WorkspaceGate, AFolderThatCannotBeOpenedAnswersTheOsText) {
  auto answer = WorkspaceDir::open((base / "gone").string());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), kMissing);
  // A workspace named through a link is held as the folder it leads to; absolute paths count either way.
  fs::create_directory_symlink(ws, base / "alias");
  // The alias still opens with a trailing slash, and real_path is the folder it leads to.
  auto alias = WorkspaceDir::open((base / "alias").string() + "/");
  ASSERT_TRUE(alias);
  EXPECT_EQ(alias->real_path(), ws.string());
  EXPECT_EQ(*workspace_relative(*alias, (base / "alias" / "a.txt").string()), "a.txt");
  EXPECT_EQ(*workspace_relative(*alias, (ws / "Week 1" / "notes.txt").string()), "Week 1/notes.txt");
  // "aliased" only begins like "alias", so it lies outside and escapes.
  EXPECT_EQ(workspace_relative(*alias, (base / "aliased").string()).error(), kEscapes);
}
}  // namespace
}  // namespace qv
