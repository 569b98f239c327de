/*
 * Tests the two data commands, read_data_json and write_data_json: which names they take, the
 * exact bytes written, strict parsing on read, missing and non-regular files, links inside and
 * outside the workspace, kept permissions, and the case of no workspace. The DataCommands fixture
 * registers the commands and installs a ConfigState whose workspace_dir is a temporary folder, or
 * is left at its default for DataCommandsWithoutWorkspace. Its read and write helpers call the
 * commands through a TestApp. Files are expected at workspace/.quorvella/<name>.json, and a second
 * temporary folder, outside, is a target that no link may reach.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <future>

#include "config/config_state.hpp"
#include "data/data_commands.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

class DataCommands : public ::testing::Test {
 protected:
  // With with_workspace false, workspace_dir keeps its default, yet the temporary folder still
  // exists so a test can check it stays empty.
  explicit DataCommands(bool with_workspace = true) {
    register_data_commands(host.app().commands);
    Config record = config_default();
    if (with_workspace) record.workspace_dir = workspace.path().string();
    host.app().state.manage(std::make_shared<ConfigState>(record));
  }
  // With no name this is the data folder itself.
  fs::path data(const std::string& name = "") { return workspace / ".quorvella" / name; }
  // The answer as the page reads it: a file is answered as its own text.
  Answer read(const std::string& name) {
    Answer answer = host.call("read_data_json", {{"name", name}});
    // A file may be answered as its raw text in json_text; parsing it here lets every test compare
    // json values.
    if (answer.json_text) answer.value = json::parse(*answer.json_text);
    return answer;
  }
  Answer write(const std::string& name, const json& value) {
    return host.call("write_data_json", {{"name", name}, {"data", value}});
  }

  // Members are destroyed in reverse order, so host goes before both temporary folders.
  test::TempDir workspace;
  test::TempDir outside;
  test::TestApp host;
};

class DataCommandsWithoutWorkspace : public DataCommands {
 protected:
  DataCommandsWithoutWorkspace() : DataCommands(false) {}
};

TEST_F(DataCommands, WritesEachValueInTheFileLayout) {
  struct Case {
    const char* name;
    json data;
    const char* bytes;
  };
  // The expected bytes show the layout: two-space indent, keys sorted, non-ASCII kept as UTF-8,
  // quotes and tabs escaped, no trailing newline, and scalars and empty containers written
  // compactly.
  const std::vector<Case> cases = {
      {"calendar", json::array(), "[]"},
      {"todos", json::object(), "{}"},
      {"study", nullptr, "null"},
      {"quicklinks", json::parse(R"([{"url": "https://a.example", "label": "Ä \"q\"", "id": "1"}])"),
       "[\n  {\n    \"id\": \"1\",\n    \"label\": \"Ä \\\"q\\\"\",\n    \"url\": \"https://a.example\"\n  }\n]"},
      {"calendar",
       json::parse(R"([{"id": "e1", "title": "Exam", "date": "2027-10-14", "course": "BIO 101", "type": "exam",
                        "notes": "a\tb", "todoId": "t1"}])"),
       "[\n  {\n    \"course\": \"BIO 101\",\n    \"date\": \"2027-10-14\",\n    \"id\": \"e1\",\n    \"notes\": "
       "\"a\\tb\",\n    \"title\": \"Exam\",\n    \"todoId\": \"t1\",\n    \"type\": \"exam\"\n  }\n]"},
      {"todos", json::parse(R"([{"done": false, "text": "x", "n": 3, "f": 0.5}])"),
       "[\n  {\n    \"done\": false,\n    \"f\": 0.5,\n    \"n\": 3,\n    \"text\": \"x\"\n  }\n]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Names repeat, so later cases overwrite earlier files; a write answers null and reading back
    // gives the same value.
    Answer answer = write(c.name, c.data);
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(test::read_file(data(std::string(c.name) + ".json")), c.bytes);
    EXPECT_EQ(read(c.name).value, c.data);
  }
}

TEST_F(DataCommands, RefusesEveryOtherNameBeforeTouchingFiles) {
  // Case variants, an extension, path pieces, dot names and the empty name all get "invalid name"
  // from both commands, and the data folder is never created.
  for (const char* name : {"", "Calendar", "TODOS", "calendar.json", "../todos", "a/b", "..", ".", "study/"}) {
    for (Answer answer : {read(name), write(name, json::array())}) {
      EXPECT_FALSE(answer.ok) << name;
      EXPECT_EQ(answer.value, "invalid name") << name;
    }
  }
  EXPECT_FALSE(fs::exists(data()));
}

TEST_F(DataCommands, ReadsFileBytesStrictly) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<json> value;  // nothing: an error whose text starts with `error`
    const char* error = "";
  };
  const std::vector<Case> cases = {
      {"seeded", "[]\n", json::array()},
      {"any order and extra keys", "\r\n{ \"title\" : \"T\",\"id\":\"1\", \"x\": [1.5, -2] }  ",
       json{{"id", "1"}, {"title", "T"}, {"x", {1.5, -2}}}},
      {"non-ASCII", "[\"Étude 🧬\"]", json::array({"Étude 🧬"})},
      {"empty file", "", std::nullopt, "parse error at line 1, column 1"},
      {"only white space", " \n ", std::nullopt, "parse error at line 2, column 2"},
      {"byte-order mark", "\xEF\xBB\xBF[]", std::nullopt, "parse error at line 1, column 1"},
      {"not UTF-8", "[\"caf\xE9\"]", std::nullopt, "stream did not contain valid UTF-8"},
      {"cut short", "[\n  {\"id\": ", std::nullopt, "parse error at line 2, column 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(data());
    test::write_file(data("todos.json"), c.bytes);
    Answer answer = read("todos");
    if (c.value) {
      ASSERT_TRUE(answer.ok) << answer.value;
      EXPECT_EQ(answer.value, *c.value);
    } else {
      ASSERT_FALSE(answer.ok);
      // Only the start of the error text is compared.
      EXPECT_TRUE(answer.value.get<std::string>().starts_with(c.error)) << answer.value;
    }
  }
}

TEST_F(DataCommands, MissingFileReadsAsAnEmptyListAndCreatesOnlyTheFolder) {
  // A missing file reads as an empty list, yet the read creates the data folder.
  EXPECT_EQ(read("quicklinks").value, json::array());
  EXPECT_TRUE(fs::is_directory(data()));
  EXPECT_FALSE(fs::exists(data("quicklinks.json")));
}

TEST_F(DataCommands, WhatIsNotARegularFileIsRefused) {
  fs::create_directories(data("calendar.json"));
  ASSERT_EQ(mkfifo(data("todos.json").c_str(), 0600), 0);
  for (Answer answer : {read("calendar"), write("calendar", json::array())})
    EXPECT_EQ(answer.value, "Is a directory (os error 21)");
  // A FIFO would block a reader forever; both answer at once.
  for (Answer answer : {read("todos"), write("todos", json::array())}) {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "not a regular file");
  }
}

// Links at a data file's name, or at the data folder itself, count as in the rest of the workspace: one
// whose target (relative or absolute) lies inside is read and written through (the link stays), one that leads out is refused
// with nothing read or written.
TEST_F(DataCommands, LinksAreFollowedOnlyWhileTheyStayInsideTheWorkspace) {
  const std::string escapes = "path escapes workspace";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    json read;                  // what read_data_json answers
    std::string write_error;    // "" when write_data_json succeeds
    fs::path written;           // where a successful write lands
  };
  // A folder inside the workspace that inside links point at; "../Synced/calendar.json" seen from
  // the data folder resolves to it.
  const fs::path synced = workspace / "Synced";
  const std::vector<Case> cases = {
      {"a link to a file inside",
       [&] { test::write_file(synced / "calendar.json", "[\"synced\"]"); fs::create_symlink("../Synced/calendar.json", data("calendar.json")); },
       json::array({"synced"}), "", synced / "calendar.json"},
      {"an absolute link to a file inside",
       [&] { test::write_file(synced / "calendar.json", "[\"synced\"]"); fs::create_symlink(synced / "calendar.json", data("calendar.json")); },
       json::array({"synced"}), "", synced / "calendar.json"},
      {"a dangling link inside",
       [&] { fs::create_symlink("../Synced/calendar.json", data("calendar.json")); }, json::array(), "",
       synced / "calendar.json"},
      {"a link to a file outside",
       [&] { fs::create_symlink(outside / "calendar.json", data("calendar.json")); }, escapes, escapes, {}},
      {"a relative link that climbs out",
       [&] { fs::create_symlink("../../" + outside.path().filename().string() + "/calendar.json", data("calendar.json")); },
       escapes, escapes, {}},
      {"a dangling link outside",
       [&] { fs::create_symlink(outside / "missing.json", data("calendar.json")); }, escapes, escapes, {}},
      {"the data folder a link outside",
       [&] { fs::remove(workspace / ".quorvella"); fs::create_directory_symlink(outside.path(), workspace / ".quorvella"); }, escapes,
       escapes, {}},
      {"the data folder a link inside",
       [&] {
         // The data folder is replaced by a relative link "Synced", which resolves next to it
         // inside the workspace.
         fs::remove(workspace / ".quorvella");
         test::write_file(synced / "calendar.json", "[\"synced\"]");
         fs::create_directory_symlink("Synced", workspace / ".quorvella");
       },
       json::array({"synced"}), "", synced / "calendar.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts afresh: the data folder or its link and synced are removed, and
    // outside/calendar.json is reset.
    fs::remove_all(workspace / ".quorvella");
    fs::remove_all(synced);
    fs::create_directories(data());
    fs::create_directories(synced);
    test::write_file(outside / "calendar.json", "[\"outside\"]");
    c.arrange();
    EXPECT_EQ(read("calendar").value, c.read);
    Answer written = write("calendar", json::array({"new"}));
    if (c.write_error.empty()) {
      EXPECT_TRUE(written.ok) << written.value;
      EXPECT_EQ(test::read_file(c.written), "[\n  \"new\"\n]");
      // Whichever link the case made is still a link after the write, so the write went through it
      // rather than replacing it.
      EXPECT_TRUE(fs::is_symlink(workspace / ".quorvella") || fs::is_symlink(data("calendar.json")));
    } else {
      EXPECT_EQ(written.value, c.write_error);
    }
    // In every case outside keeps exactly its one unchanged file, and no missing.json is made.
    EXPECT_EQ(test::read_file(outside / "calendar.json"), "[\"outside\"]");
    EXPECT_FALSE(fs::exists(outside / "missing.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
  }
}

TEST_F(DataCommands, WriteKeepsPermissionsAndLeavesNoOtherFile) {
  ASSERT_TRUE(write("study", json::object()).ok);
  chmod(data("study.json").c_str(), 0640);
  ASSERT_TRUE(write("study", json::array()).ok);
  struct stat st {};
  ASSERT_EQ(stat(data("study.json").c_str(), &st), 0);
  // The mode set after the first write survives the second, and the folder holds only study.json,
  // so no other file is left behind.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(data()), fs::directory_iterator()), 1);
}

TEST_F(DataCommands, DataFolderThatCannotBeMade) {
  // A regular file named .quorvella blocks the folder: a read still answers an empty list, while a
  // write gets the OS text for code 20.
  test::write_file(workspace / ".quorvella", "a file in the way");
  EXPECT_EQ(read("calendar").value, json::array());
  Answer answer = write("calendar", json::array());
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Not a directory (os error 20)");
}

TEST_F(DataCommandsWithoutWorkspace, ReadsEmptyAndRefusesWrites) {
  // With no workspace every name reads as an empty list, every write answers an error, and nothing
  // is created.
  for (const char* name : {"calendar", "todos", "quicklinks", "study"}) {
    EXPECT_EQ(read(name).value, json::array());
    Answer answer = write(name, json::array());
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "no workspace folder set");
  }
  EXPECT_TRUE(fs::is_empty(workspace.path()));
}
}  // namespace
}  // namespace qv
