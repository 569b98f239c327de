/*
 * Tests the workspace file commands through the fixture's host. Each test writes real files under
 * a temporary folder, calls a command by name with JSON arguments, and checks both the answer and
 * what is on disk. The fixture class adds a folder "outside" next to the workspace and a link
 * "out_link" inside the workspace that leads to it. This lets every test check that a path going
 * through a link out of the workspace is refused with "path escapes workspace". Errors are
 * compared as exact strings, including the OS text and its error number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "file_command_fixture.hpp"
#include "files/tree_listing.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;
using test::kMissing;

class FileCommands : public ::testing::Test {
 protected:
  // Members are initialized in declaration order (dir, files, ws), not in the order of this list,
  // so the temporary folder exists before the fixture creates ws inside it. The link target is
  // relative to ws, so it resolves to the sibling folder "outside".
  FileCommands() : files(dir.path()), ws(files.ws) {
    fs::create_directories(dir / "outside");
    test::write_file(dir / "outside" / "secret.txt", "secret");
    fs::create_directory_symlink("../outside", ws / "out_link");
  }
  Answer call(const std::string& name, const json& args = json::object()) { return files.call(name, args); }
  std::string error_of(const std::string& name, const json& args) { return files.error_of(name, args); }
  // Keeps only the permission bits, including setuid, setgid and sticky. If stat fails, st stays
  // zeroed and a missing file reads as mode 0.
  mode_t mode_of(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  test::TempDir dir;
  test::FileCommandFixture files;
  fs::path ws;
};

// Arguments first, then the workspace, then the steps: even a name that would be refused answers the
// missing workspace.
TEST_F(FileCommands, EveryCommandNeedsAWorkspace) {
  // The settings still name the removed folder, so every command reaches the workspace check and
  // fails there.
  fs::remove_all(ws);
  // Some of these calls carry a name that would be refused (a:b, a blank name, a slash in
  // newName). All of them expect the same workspace error, which shows the workspace is checked
  // before the name.
  const std::vector<std::pair<std::string, json>> calls = {
      {"read_file_base64", {{"relPath", "a"}}},
      {"read_text_file", {{"relPath", "a"}}},
      {"create_dir", {{"relParent", ""}, {"name", "a"}}},
      {"create_dir", {{"relParent", ""}, {"name", "a:b"}}},
      {"create_text_file", {{"relParent", ""}, {"name", "a"}}},
      {"create_text_file", {{"relParent", ""}, {"name", "   "}}},
      {"rename_entry", {{"relPath", "a"}, {"newName", "a/b"}}},
      {"write_text_file", {{"relPath", "a"}, {"contents", ""}}},
      {"rename_entry", {{"relPath", "a"}, {"newName", "b"}}},
      {"trash_entry", {{"relPath", "a"}}},
      {"import_paths", {{"relDest", ""}, {"paths", json::array()}}},
      {"list_files", json::object()},
  };
  for (const auto& [name, args] : calls) EXPECT_EQ(error_of(name, args), "no workspace folder set") << name;
}

TEST_F(FileCommands, ReadsBytesAndText) {
  // Passing the length keeps the leading NUL, which the plain const char* constructor would stop
  // at.
  test::write_file(ws / "bytes.bin", std::string("\0\xFFhi", 4));
  test::write_file(ws / "empty", "");
  test::write_file(ws / "latin1.txt", "caf\xE9");
  test::write_file(ws / "bom.txt", "\xEF\xBB\xBFhi\r\n");
  fs::create_directory(ws / "folder");
  // json_body is the serialized JSON, so a string answer includes its quotes, and an empty file
  // encodes to an empty string.
  EXPECT_EQ(call("read_file_base64", {{"relPath", "bytes.bin"}}).json_body(), "\"AP9oaQ==\"");
  EXPECT_EQ(call("read_file_base64", {{"relPath", "empty"}}).json_body(), "\"\"");
  // A byte that is not valid UTF-8 comes back replaced. The BOM and the CRLF in bom.txt come back
  // unchanged.
  EXPECT_EQ(call("read_text_file", {{"relPath", "latin1.txt"}}).value, "caf\xEF\xBF\xBD");
  EXPECT_EQ(call("read_text_file", {{"relPath", "bom.txt"}}).value, "\xEF\xBB\xBFhi\r\n");
  // Both read commands give the same errors: a folder gives the OS's EISDIR text, and a file
  // reached through out_link is refused even though it exists.
  for (const char* command : {"read_file_base64", "read_text_file"}) {
    EXPECT_EQ(error_of(command, {{"relPath", "folder"}}), "Is a directory (os error 21)");
    EXPECT_EQ(error_of(command, {{"relPath", "missing"}}), kMissing);
    EXPECT_EQ(error_of(command, {{"relPath", "out_link/secret.txt"}}), "path escapes workspace");
  }
}

TEST_F(FileCommands, TextPreviewHasALimitOfFiveMebibytes) {
  // 5242880 is 5 * 1024 * 1024, the largest size that passes, and one byte more fails. The MB
  // figure is the size divided by 1048576, rounded down in both cases shown: 5242881 gives 5 and
  // 12000000 gives 11.
  const std::vector<std::pair<std::size_t, std::string>> sizes = {
      {5242880, ""}, {5242881, "file too large to preview (5 MB)"}, {12000000, "file too large to preview (11 MB)"}};
  for (const auto& [size, error] : sizes) {
    // The comma expression first writes an empty file, then passes its path to resize_file, which
    // pads the file with zero bytes up to size.
    fs::resize_file((test::write_file(ws / "big.txt", ""), ws / "big.txt"), size);
    Answer answer = call("read_text_file", {{"relPath", "big.txt"}});
    if (error.empty()) {
      ASSERT_TRUE(answer.ok);
      EXPECT_EQ(answer.value.get<std::string>().size(), size);
    } else {
      EXPECT_EQ(answer.value, error);
    }
  }
}

TEST_F(FileCommands, CreatesFoldersAndTextFiles) {
  // A null json means the request has no contents key.
  const json null;
  struct Case {
    std::string name;
    json contents;
    std::string created;
  };
  // In these cases ".txt" is added only to "notes", the one name with neither a dot nor contents.
  // The spaces around "  hello  " are trimmed.
  for (const Case& c : {Case{"notes", null, "notes.txt"}, Case{"draft", "", "draft"},
                        Case{"lab 4.2 notes", null, "lab 4.2 notes"}, Case{"  hello  ", "hi", "hello"}}) {
    json args = {{"relParent", "/"}, {"name", c.name}};
    if (!c.contents.is_null()) args["contents"] = c.contents;
    EXPECT_TRUE(call("create_text_file", args).ok) << c.name;
    EXPECT_EQ(test::read_file(ws / c.created), c.contents.is_null() ? "" : c.contents.get<std::string>());
  }
  // An explicit null for contents is accepted the same way as a missing key.
  EXPECT_TRUE(call("create_text_file", {{"relParent", ""}, {"name", "n.md"}, {"contents", nullptr}}).ok);
  EXPECT_TRUE(fs::exists(ws / "n.md"));

  EXPECT_TRUE(call("create_dir", {{"relParent", ""}, {"name", "Week 1"}}).ok);
  // A relParent with leading and trailing slashes is still taken relative to the workspace.
  EXPECT_TRUE(call("create_dir", {{"relParent", "/Week 1/"}, {"name", "Lab"}}).ok);
  EXPECT_TRUE(fs::is_directory(ws / "Week 1" / "Lab"));
  EXPECT_EQ(error_of("create_dir", {{"relParent", ""}, {"name", "Week 1"}}), "already exists");
  // "notes" collides with the notes.txt made above, so ".txt" is added before the existence check.
  EXPECT_EQ(error_of("create_text_file", {{"relParent", ""}, {"name", "notes"}}), "already exists");
  EXPECT_EQ(error_of("create_text_file", {{"relParent", ""}, {"name", "   "}}), "invalid name");
  EXPECT_EQ(error_of("create_dir", {{"relParent", ""}, {"name", "a:b"}}), "invalid name");
  // A missing parent is not created, and the OS error is passed through.
  EXPECT_EQ(error_of("create_dir", {{"relParent", "missing/deeper"}, {"name", "x"}}), kMissing);
  EXPECT_EQ(error_of("create_text_file", {{"relParent", "out_link"}, {"name", "x"}}), "path escapes workspace");
  // Checks that nothing was made outside under the name with ".txt" added.
  EXPECT_FALSE(fs::exists(dir / "outside" / "x.txt"));
}

TEST_F(FileCommands, WritesWholeFilesKeepingTheirPermissions) {
  fs::create_directory(ws / "folder");
  // Writing to a path that does not exist yet, in an existing folder, creates the file, and CRLF
  // is stored as given.
  EXPECT_TRUE(call("write_text_file", {{"relPath", "folder/new.txt"}, {"contents", "a\r\nb"}}).ok);
  EXPECT_EQ(test::read_file(ws / "folder" / "new.txt"), "a\r\nb");

  // The old text is longer than the new one, so reading back "new" shows the file was truncated.
  // The mode check shows that 0640 survives the write.
  test::write_file(ws / "kept.txt", "old text that is longer");
  chmod((ws / "kept.txt").c_str(), 0640);
  EXPECT_TRUE(call("write_text_file", {{"relPath", "kept.txt"}, {"contents", "new"}}).ok);
  EXPECT_EQ(test::read_file(ws / "kept.txt"), "new");
  EXPECT_EQ(mode_of(ws / "kept.txt"), 0640u);

  // A link inside the workspace is written through and stays a link.
  fs::create_symlink("kept.txt", ws / "alias.txt");
  EXPECT_TRUE(call("write_text_file", {{"relPath", "alias.txt"}, {"contents", "via link"}}).ok);
  EXPECT_TRUE(fs::is_symlink(ws / "alias.txt"));
  EXPECT_EQ(test::read_file(ws / "kept.txt"), "via link");

  fs::create_symlink("../outside/secret.txt", ws / "leak.txt");
  // Both a file link and a folder link that lead out are refused, and the checks below show the
  // outside files were left as they were.
  EXPECT_EQ(error_of("write_text_file", {{"relPath", "leak.txt"}, {"contents", "x"}}), "path escapes workspace");
  EXPECT_EQ(error_of("write_text_file", {{"relPath", "out_link/new.txt"}, {"contents", "x"}}), "path escapes workspace");
  EXPECT_EQ(test::read_file(dir / "outside" / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(dir / "outside" / "new.txt"));

  EXPECT_EQ(error_of("write_text_file", {{"relPath", "missing/new.txt"}, {"contents", "x"}}), kMissing);
  EXPECT_EQ(error_of("write_text_file", {{"relPath", "folder"}, {"contents", "x"}}), "target is a folder");
}

TEST_F(FileCommands, RenamesInPlace) {
  test::write_file(ws / "notes.txt", "n");
  test::write_file(ws / "other.txt", "o");
  fs::create_directories(ws / "Week 1" / "inner");
  // The new name is trimmed before the rename.
  EXPECT_TRUE(call("rename_entry", {{"relPath", "notes.txt"}, {"newName", " notes.md "}}).ok);
  EXPECT_EQ(test::read_file(ws / "notes.md"), "n");
  // Linux names are case-sensitive: a change of letter case is an ordinary rename.
  EXPECT_TRUE(call("rename_entry", {{"relPath", "notes.md"}, {"newName", "Notes.md"}}).ok);
  EXPECT_TRUE(fs::exists(ws / "Notes.md"));
  EXPECT_TRUE(call("rename_entry", {{"relPath", "Week 1"}, {"newName", "Week 2"}}).ok);
  EXPECT_TRUE(fs::is_directory(ws / "Week 2" / "inner"));

  EXPECT_EQ(error_of("rename_entry", {{"relPath", "Notes.md"}, {"newName", "other.txt"}}), "a file with that name already exists");
  // Renaming an entry onto its own name is also refused as already existing.
  EXPECT_EQ(error_of("rename_entry", {{"relPath", "other.txt"}, {"newName", "other.txt"}}), "a file with that name already exists");
  EXPECT_EQ(error_of("rename_entry", {{"relPath", "other.txt"}, {"newName", "a/b"}}), "invalid name");
  // Each of these forms names the workspace root, including its absolute path with and without a
  // trailing slash, and each is refused as an invalid path.
  for (const std::string& root : {std::string(), std::string("."), ws.string(), ws.string() + "/"})
    EXPECT_EQ(error_of("rename_entry", {{"relPath", root}, {"newName", "x"}}), "invalid path") << root;
  EXPECT_TRUE(fs::exists(ws / "other.txt"));
}

// A U+0000 would cut the name or path at it; each is refused and nothing is made.
TEST_F(FileCommands, ANulInANameOrPathIsRefused) {
  test::write_file(ws / "x", "x");
  test::write_file(dir / "from.txt", "f");
  // The NUL survives only because the length is given.
  const std::string nul_name("x\0y", 3);
  const std::vector<std::tuple<std::string, json, std::string>> calls = {
      {"create_dir", {{"relParent", ""}, {"name", nul_name}}, "invalid name"},
      {"create_text_file", {{"relParent", ""}, {"name", nul_name}}, "invalid name"},
      {"create_text_file", {{"relParent", nul_name}, {"name", "n.txt"}}, "invalid path"},
      {"rename_entry", {{"relPath", "x"}, {"newName", nul_name}}, "invalid name"},
      {"rename_entry", {{"relPath", nul_name}, {"newName", "z"}}, "invalid path"},
      {"read_text_file", {{"relPath", nul_name}}, "invalid path"},
      {"read_file_base64", {{"relPath", nul_name}}, "invalid path"},
      {"write_text_file", {{"relPath", nul_name}, {"contents", "w"}}, "invalid path"},
      {"trash_entry", {{"relPath", nul_name}}, "invalid path"},
      {"import_paths", {{"relDest", nul_name}, {"paths", json::array({(dir / "from.txt").string()})}}, "invalid path"},
      {"import_paths", {{"relDest", ""}, {"paths", json::array({(dir / "from.txt").string() + std::string("\0y", 2)})}},
       "invalid path"},
  };
  for (const auto& [name, args, error] : calls) EXPECT_EQ(error_of(name, args), error) << name << " " << args.dump();
  // Only x and out_link remain and x is unchanged, so none of the refused calls made or renamed
  // anything.
  EXPECT_EQ(std::distance(fs::directory_iterator(ws), fs::directory_iterator()), 2);  // x and out_link
  EXPECT_EQ(test::read_file(ws / "x"), "x");
}

TEST_F(FileCommands, ListsTheWorkspaceAsReadyJson) {
  test::write_file(ws / "a.txt", "x");
  Answer answer = call("list_files");
  ASSERT_TRUE(answer.ok);
  // The answer body must match the text of list_tree_json byte for byte.
  EXPECT_EQ(answer.json_body(), *list_tree_json(ws.string()));
  EXPECT_EQ(json::parse(answer.json_body()).size(), 2u);  // a.txt and the link out_link
}
}  // namespace
}  // namespace qv
