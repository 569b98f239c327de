/*
 * Tests choosing a workspace and starting up with a stored one, checking the folder contents, the
 * saved config, the events sent and what the asset scope admits. SetWorkspace registers the
 * workspace and config commands and, on the main thread, installs terminal, watcher and scope
 * state before setup; StartUp saves a config first and only then runs setup. A chosen folder is
 * checked, created and seeded with two notes files and two data files before the config is saved;
 * admission and ending terminal sessions happen only after a successful save. Seed texts are
 * tested separately for CRLF line ends and the keys their JSON examples use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <regex>

#include "app/seed_texts.hpp"
#include "app/setup.hpp"
#include "app/workspace_commands.hpp"
#include "config/config_commands.hpp"
#include "config/config_file.hpp"
#include "config/config_state.hpp"
#include "files/workspace_watcher.hpp"
#include "host/file_scope.hpp"
#include "pty/pty_state.hpp"
#include "pty/pty_test_support.hpp"
#include "support/config_home.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Parses the answer's JSON body into a record so that single fields can be compared.
json record_of(const Answer& a) { return json::parse(a.json_body()); }

// Names of the events the host has seen, in the order they arrived.
std::vector<std::string> event_names(test::TestApp& host) {
  std::vector<std::string> names;
  for (const auto& e : host.events()) names.push_back(e.name);
  return names;
}

// Every file below `root`, as relative path -> contents ("-> target" for a link).
std::map<std::string, std::string> files_below(const fs::path& root) {
  // Links are listed rather than followed, dangling ones included, because is_symlink is checked
  // before is_regular_file. Folders themselves get no entry, so an empty folder leaves no trace.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const auto rel = fs::relative(it->path(), root).string();
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      out[rel] = test::read_file(it->path());
  }
  return out;
}

class SetWorkspace : public ::testing::Test {
 protected:
  // Registers both command sets, then installs the terminal, watcher and asset-scope state and
  // runs setup on the main thread.
  SetWorkspace() {
    register_workspace_commands(host.app().commands);
    register_config_commands(host.app().commands);
    host.on_main([this] {
      manage_pty_state(host.app());
      manage_watcher_state(host.app());
      manage_asset_scope(host.app());
      setup(host.app());
    });
  }
  Answer choose(const fs::path& path) { return host.call("set_workspace", {{"path", path.string()}}); }

  // Declared before `host`, so this fresh config folder is made before the test app is built.
  // `root` holds every folder a test chooses.
  fs::path config = test::fresh_config_folder();
  test::TempDir root;
  test::TestApp host;
};

// Waits up to twenty seconds for exactly `expected` pty-exit events. A count that overshoots never
// matches, so it fails too.
bool exits_seen(test::TestApp& host, int expected) {
  return host.wait_for(
      [&](const auto& events) {
        int count = 0;
        for (const auto& e : events) count += e.name == "pty-exit";
        return count == expected;
      },
      std::chrono::seconds(20));
}

// Missing parents are created, and the folder ends up holding exactly the four seeded files.
// get_config then returns the same record the command answered with.
TEST_F(SetWorkspace, NewFolderIsSeededSavedAndAnnounced) {
  const fs::path w = root / "a" / "b" / "Quorvella";
  Answer answer = choose(w);
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(record_of(answer)["workspaceDir"], w.string());
  EXPECT_EQ(files_below(w), (std::map<std::string, std::string>{
                                {"CLAUDE.md", claude_notes_text()},
                                {".quorvella/README.md", data_folder_readme_text()},
                                {".quorvella/calendar.json", "[]\n"},
                                {".quorvella/todos.json", "[]\n"},
                            }));
  Config saved = config_from_file_text(test::read_file(config / "config.json")).value();
  EXPECT_EQ(saved.workspace_dir, w.string());
  EXPECT_EQ(host.call("get_config").json_body(), answer.json_body());
  // The two events arrive as fs-changed and then data-changed, with nothing else.
  ASSERT_TRUE(host.wait_for([](const auto& events) { return events.size() >= 2; }));
  EXPECT_EQ(event_names(host), (std::vector<std::string>{"fs-changed", "data-changed"}));
  test::write_file(w / "notes.txt", "x");
  // A file made after the choice opens through the asset scope, which shows the new folder was
  // admitted.
  EXPECT_TRUE(asset_scope(host.app()).open((w / "notes.txt").string(), O_PATH));
}

TEST_F(SetWorkspace, EndsEveryTerminalSession) {
  fs::create_directories(root / "old");
  std::vector<json> ids;
  host.on_main([&] {
    for (int i = 0; i < 2; ++i) ids.push_back(spawn_session_in(host.app(), root / "old").value);
  });
  ASSERT_EQ(ids, (std::vector<json>{1, 2}));
  ASSERT_TRUE(choose(root / "new").ok);
  // Choosing a workspace ends both sessions: two exits are seen and none stays live.
  EXPECT_TRUE(exits_seen(host, 2));
  EXPECT_EQ(test::live_sessions(host), 0u);
}

// Each case gets its own numbered folder. `after` lists the data files exactly, and the two notes
// files are added below only where `before` lacks them.
TEST_F(SetWorkspace, ExistingWorkspacesKeepWhatTheyHold) {
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Files before;
    Files after;  // every file afterwards, the notes files left out when `before` lacks them
  };
  const Files notes = {{"CLAUDE.md", claude_notes_text()}, {".quorvella/README.md", data_folder_readme_text()}};
  const std::string event = "[{\"id\": \"1\", \"title\": \"Exam\"}]";
  const std::vector<Case> cases = {
      {"user's own notes kept",
       {{"CLAUDE.md", "mine\n"}, {".quorvella/README.md", "also mine"}},
       {{"CLAUDE.md", "mine\n"}, {".quorvella/README.md", "also mine"}, {".quorvella/calendar.json", "[]\n"},
        {".quorvella/todos.json", "[]\n"}}},
      {"bracket-only file replaced by the older copy",
       {{".quorvella/todos.json", "[ ]"}, {".dashboard/todos.json", "[\"old\"]"}},
       {{".quorvella/todos.json", "[\"old\"]"}, {".dashboard/todos.json", "[\"old\"]"},
        {".quorvella/calendar.json", "[]\n"}}},
      {"bracket-only file without an older copy stays",
       {{".quorvella/todos.json", " [[ ]] \n"}},
       {{".quorvella/todos.json", " [[ ]] \n"}, {".quorvella/calendar.json", "[]\n"}}},
      {"file with records untouched",
       {{".quorvella/calendar.json", event}, {".dashboard/calendar.json", "[\"old\"]"}},
       {{".quorvella/calendar.json", event}, {".dashboard/calendar.json", "[\"old\"]"},
        {".quorvella/todos.json", "[]\n"}}},
      {"missing files copied from the older folder",
       {{".dashboard/calendar.json", event}, {".dashboard/todos.json", ""}},
       {{".quorvella/calendar.json", event}, {".dashboard/calendar.json", event}, {".quorvella/todos.json", ""},
        {".dashboard/todos.json", ""}}},
      {"invalid UTF-8 counts as empty",
       {{".quorvella/calendar.json", "[\"caf\xE9\"]"}, {".dashboard/calendar.json", event}},
       {{".quorvella/calendar.json", event}, {".dashboard/calendar.json", event}, {".quorvella/todos.json", "[]\n"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path w = root / std::to_string(n++);
    for (const auto& [rel, contents] : c.before) {
      fs::create_directories((w / rel).parent_path());
      test::write_file(w / rel, contents);
    }
    ASSERT_TRUE(choose(w).ok);
    Files expected = c.after;
    // emplace keeps an entry already in `after`, so a user's own notes file is expected to survive
    // unchanged.
    for (const auto& [rel, contents] : notes) expected.emplace(rel, contents);
    EXPECT_EQ(files_below(w), expected);
  }
}

// A dangling link at a notes or data name stays dangling, and its target is not created. A link at
// a data name whose target counts as empty is replaced by a plain copy of the older file, while
// the file it pointed to keeps its own contents.
TEST_F(SetWorkspace, LinksAtSeededNamesAreNeverWrittenThrough) {
  const fs::path w = root / "w";
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(w / ".quorvella");
  fs::create_directories(w / ".dashboard");
  fs::create_directories(elsewhere);
  test::write_file(elsewhere / "empty.json", "[]");
  test::write_file(w / ".dashboard" / "todos.json", "[\"old\"]");
  fs::create_symlink(elsewhere / "claude.md", w / "CLAUDE.md");
  fs::create_symlink(elsewhere / "calendar.json", w / ".quorvella" / "calendar.json");
  fs::create_symlink(elsewhere / "empty.json", w / ".quorvella" / "todos.json");
  ASSERT_TRUE(choose(w).ok);
  // Dangling links stay, their targets are not created; the copy replaces the link, not its target.
  EXPECT_EQ(files_below(elsewhere), (std::map<std::string, std::string>{{"empty.json", "[]"}}));
  EXPECT_TRUE(fs::is_symlink(w / "CLAUDE.md"));
  EXPECT_TRUE(fs::is_symlink(w / ".quorvella" / "calendar.json"));
  EXPECT_FALSE(fs::is_symlink(w / ".quorvella" / "todos.json"));
  EXPECT_EQ(test::read_file(w / ".quorvella" / "todos.json"), "[\"old\"]");
}

// Every case fails before anything lasting happens: no config file, no workspace in the record and
// no events.
TEST_F(SetWorkspace, FailuresStopBeforeAnythingIsSaved) {
  const char* const kNotAbsolute = "workspace folder must be an absolute path";
  test::write_file(root / "file", "x");
  fs::create_directories(root / "w");
  // A plain file sits where the data folder should go, so seeding root/w fails with ENOTDIR.
  test::write_file(root / "w" / ".quorvella", "x");
  struct Case {
    fs::path path;
    const char* error;
  };
  // A leading ~ is not expanded, so it counts as relative. The nine-byte string keeps both the
  // inner NUL and the closing one, so that path carries zero bytes and is refused as invalid.
  for (const auto& c : {Case{root / "file", "Not a directory (os error 20)"},
                        Case{root / "file" / "sub", "Not a directory (os error 20)"},
                        Case{root / "w", "Not a directory (os error 20)"},
                        // A relative folder would change with the folder the program starts in.
                        Case{"", kNotAbsolute}, Case{"w", kNotAbsolute}, Case{"~/Quorvella", kNotAbsolute},
                        Case{"./w", kNotAbsolute}, Case{std::string("/tmp/x\0y", 9), "invalid path"}}) {
    Answer answer = choose(c.path);
    ASSERT_FALSE(answer.ok) << c.path;
    EXPECT_EQ(answer.value, c.error) << c.path;
  }
  EXPECT_FALSE(fs::exists(config / "config.json"));
  EXPECT_EQ(record_of(host.call("get_config"))["workspaceDir"], nullptr);
  EXPECT_TRUE(host.events().empty());
}

TEST_F(SetWorkspace, SaveFailureKeepsTheChoiceInMemoryOnly) {
  // A folder sitting where config.json should be makes the save fail with EISDIR, after the chosen
  // folder has already been seeded.
  fs::create_directories(config / "config.json");
  const fs::path w = root / "w";
  host.on_main([&] { ASSERT_TRUE(spawn_session_in(host.app(), root.path()).ok); });
  Answer answer = choose(w);
  ASSERT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Is a directory (os error 21)");
  // The choice still takes effect in memory and the data files are written. But no fs or data
  // events are sent, the session is not ended and the folder is not admitted.
  EXPECT_EQ(record_of(host.call("get_config"))["workspaceDir"], w.string());
  EXPECT_TRUE(fs::exists(w / ".quorvella" / "todos.json"));
  for (const auto& name : event_names(host)) EXPECT_TRUE(name.starts_with("pty-")) << name;
  EXPECT_EQ(test::live_sessions(host), 1u);
  test::write_file(w / "a.txt", "x");
  EXPECT_FALSE(asset_scope(host.app()).open((w / "a.txt").string(), O_PATH));
  // The session is closed by hand so the test ends with no live terminal.
  host.on_main([&] { close_all_sessions(host.app()); });
  EXPECT_TRUE(exits_seen(host, 1));
}

class StartUp : public ::testing::Test {
 protected:
  // Saves a config naming `workspace` before setup runs, so setup starts from that stored choice;
  // no terminal state is installed here. A failed ASSERT returns only from this helper.
  void start_with(const fs::path& workspace) {
    Config stored = config_default();
    stored.workspace_dir = workspace.string();
    ASSERT_TRUE(save_config(stored));
    manage_watcher_state(host.app());
    manage_asset_scope(host.app());
    host.on_main([this] { setup(host.app()); });
  }
  fs::path config = test::fresh_config_folder();
  test::TempDir root;
  test::TestApp host;
};

// Setup admits and watches a stored folder but does not seed it: no data folder or notes file
// appears, and an outside write yields just one fs-changed.
TEST_F(StartUp, StoredWorkspaceIsAdmittedAndWatched) {
  fs::create_directories(root / "w" / "docs");
  test::write_file(root / "w" / "docs" / "a.txt", "x");
  start_with(root / "w");
  EXPECT_TRUE(asset_scope(host.app()).open((root / "w" / "docs" / "a.txt").string(), O_PATH));
  EXPECT_FALSE(fs::exists(root / "w" / ".quorvella"));
  EXPECT_FALSE(fs::exists(root / "w" / "CLAUDE.md"));
  test::write_file(root / "w" / "docs" / "b.txt", "outside write");
  EXPECT_TRUE(host.wait_for([](const auto& events) { return !events.empty(); }));
  EXPECT_EQ(event_names(host), std::vector<std::string>{"fs-changed"});
}

// A stored folder that no longer exists stays in the record but is neither created nor admitted,
// and creating it later does not admit it either.
TEST_F(StartUp, DeletedWorkspaceStaysInTheRecordAndIsNotCreated) {
  start_with(root / "gone");
  EXPECT_FALSE(fs::exists(root / "gone"));
  EXPECT_EQ(host.app().state.get<ConfigState>().record.workspace_dir, (root / "gone").string());
  EXPECT_FALSE(current_workspace(host.app()));
  fs::create_directories(root / "gone");
  test::write_file(root / "gone" / "a.txt", "x");
  EXPECT_FALSE(asset_scope(host.app()).open((root / "gone" / "a.txt").string(), O_PATH));
}

// The notes files use CRLF throughout and describe the data files with the keys the views write.
TEST(SeedTexts, UseCrlfAndShowTheDataFileKeys) {
  using Keys = std::set<std::string>;
  const Keys event = {"course", "date", "id", "notes", "title", "type"};
  const Keys todo = {"course", "done", "dueDate", "id", "text"};
  Keys todo_with_link = todo;
  todo_with_link.insert("link");
  const Keys link = {"id", "label", "url"};
  struct Case {
    const std::string& text;
    const char* first_line;
    const char* last_line;
    std::vector<Keys> examples;  // the keys of each element of each fenced JSON example
  };
  const std::vector<Case> cases = {
      {data_folder_readme_text(), "# .quorvella\r\n", "merge rather than overwrite, so that no existing entry is lost.\r\n",
       {event, todo}},
      {claude_notes_text(), "# Quorvella workspace\r\n", "The app live-reloads whenever these files change.\r\n",
       {event, todo_with_link, link, link}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.text.starts_with(c.first_line));
    EXPECT_TRUE(c.text.ends_with(c.last_line));
    // Finds any line feed not preceded by a carriage return; together with the first-line check,
    // this means every line ends in CR LF.
    EXPECT_EQ(std::regex_search(c.text, std::regex("[^\r]\n")), false);
    std::vector<Keys> examples;
    // Each fenced block runs from ```json and CR LF to the next backtick and must parse as an
    // array. The key set of every element is collected in order across all blocks.
    const std::regex fenced("```json\r\n([^`]*)```");
    for (auto it = std::sregex_iterator(c.text.begin(), c.text.end(), fenced); it != std::sregex_iterator(); ++it)
      for (const auto& element : json::parse((*it)[1].str())) {
        Keys keys;
        for (const auto& [key, value] : element.items()) keys.insert(key);
        examples.push_back(keys);
      }
    EXPECT_EQ(examples, c.examples);
  }
  // A few rule lines and a section heading must appear whole, each between CR LF line ends.
  EXPECT_NE(claude_notes_text().find("\r\n- Use short unique ids; never reuse one.\r\n"), std::string::npos);
  EXPECT_NE(claude_notes_text().find("\r\n- Write valid, pretty-printed JSON arrays (no trailing commas).\r\n"),
            std::string::npos);
  EXPECT_NE(claude_notes_text().find("\r\n## Pulling dates from a syllabus\r\n"), std::string::npos);
}
}  // namespace
}  // namespace qv
