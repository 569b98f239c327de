/*
 * Drives the configuration commands through a test app: each test starts a host, registers the
 * commands, sets up the shared ConfigState on the main thread, then calls commands by name and
 * checks the answer, the in-memory record and the file on disk. The configuration folder is fresh
 * for each test; start() must run before any call, and restarting it rereads the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/config_commands.hpp"
#include "config/config_record.hpp"
#include "config/config_state.hpp"
#include "support/config_home.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// The answer text of a record, keys in record order, and an answered record read back.
std::string record_body(const Config& c) { return config_to_value(c).dump(); }
// Parses an answer's JSON body so single fields can be compared.
json record_of(const Answer& a) { return json::parse(a.json_body()); }

class ConfigCommands : public ::testing::Test {
 protected:
  void start() {
    // A new TestApp each time; manage_config_state runs through on_main, so the state is set up on
    // the app's main thread.
    host = std::make_unique<test::TestApp>();
    register_config_commands(host->app().commands);
    host->on_main([this] { manage_config_state(host->app()); });
  }
  // Writes through config_file_text, the same text a save produces, so a stored base can be
  // compared byte for byte.
  void store(const Config& c) {
    fs::create_directories(folder);
    test::write_file(folder / "config.json", config_file_text(c));
  }
  std::string stored() { return test::read_file(folder / "config.json"); }

  fs::path folder = test::fresh_config_folder();
  std::unique_ptr<test::TestApp> host;
};

TEST_F(ConfigCommands, StartWithoutAFileCreatesOnlyTheFolder) {
  start();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder / "config.json"));
  Answer answer = host->call("get_config");
  ASSERT_TRUE(answer.ok);
  // The default record in record order, with null for unset optional texts and empty lists and
  // map.
  EXPECT_EQ(answer.json_body(),
            R"({"schemaVersion":1,"workspaceDir":null,"setupComplete":false,"tutorialComplete":false,)"
            R"("tutorialChaptersSeen":[],"folderIcons":{},"theme":"light","terminalEnabled":true,)"
            R"("terminalNoticeSeen":false,"arcadeGame":"climb","arcadeSkin":"press","lastSeenVersion":null,)"
            R"("aiChoice":null,"aiOrder":[]})");
}

TEST_F(ConfigCommands, DamagedFileGivesDefaultsAndStaysUntilTheFirstSave) {
  fs::create_directories(folder);
  // A duplicate known key makes the file unreadable, so the record falls back to defaults while
  // the file stays untouched until something is saved.
  test::write_file(folder / "config.json", R"({"theme": "a", "theme": "b"})");
  start();
  EXPECT_EQ(host->call("get_config").json_body(), record_body(config_default()));
  EXPECT_EQ(stored(), R"({"theme": "a", "theme": "b"})");
  ASSERT_TRUE(host->call("patch_config", {{"patch", {{"theme", "dark"}}}}).ok);
  // After the first patch the file holds the defaults with the patched theme, and the damaged text
  // is gone.
  EXPECT_EQ(stored(), config_file_text(config_from_file_text(R"({"theme": "dark"})").value()));
}

TEST_F(ConfigCommands, UnknownKeyLoadsAndIsDroppedByTheNextSave) {
  fs::create_directories(folder);
  // An unknown key beside a known one still loads; a null patch saves the record, and the unknown
  // key is not written back.
  test::write_file(folder / "config.json", R"({"foo": 1, "setupComplete": true})");
  start();
  ASSERT_TRUE(host->call("patch_config", {{"patch", nullptr}}).ok);
  Config expected = config_default();
  expected.setup_complete = true;
  EXPECT_EQ(stored(), config_file_text(expected));
}

TEST_F(ConfigCommands, PatchesGiveTheirRecordAndFile) {
  // Each case restarts from this stored base, so one case's change cannot carry into the next.
  Config base = config_default();
  base.ai_order = {"mistral", "groq"};
  base.folder_icons = {{"a", {{"kind", "emoji"}, {"value", "📘"}}}};
  struct Case {
    const char* what;
    json patch;
    std::function<void(Config&)> change;  // nothing: the patch fails and changes nothing
    const char* error = nullptr;
  };
  // A null or non-object patch succeeds and changes nothing; list and map values replace the old
  // ones whole rather than merging; a null for a text or a float for the version fails with the
  // decoder's message.
  const std::vector<Case> cases = {
      {"empty object", json::object(), [](Config&) {}},
      {"null", nullptr, [](Config&) {}},
      {"not an object", json::array({"theme"}), [](Config&) {}},
      {"list replaced whole", {{"aiOrder", {"groq"}}}, [](Config& c) { c.ai_order = {"groq"}; }},
      {"icons replaced whole", {{"folderIcons", {{"b", 1}}}}, [](Config& c) { c.folder_icons = {{"b", 1}}; }},
      {"unknown key dropped", {{"foo", 1}, {"setupComplete", true}}, [](Config& c) { c.setup_complete = true; }},
      {"optional text cleared", {{"workspaceDir", nullptr}}, [](Config&) {}},
      {"workspace set directly", {{"workspaceDir", "/var/tmp/w"}}, [](Config& c) { c.workspace_dir = "/var/tmp/w"; }},
      {"null for a text", {{"theme", nullptr}}, nullptr, "invalid type: null, expected a string"},
      {"float version", {{"schemaVersion", 2.0}}, nullptr, "invalid type: floating point `2.0`, expected u32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store(base);
    // The old host is dropped before restarting so the new one reads the freshly stored file.
    host.reset();
    start();
    Answer answer = host->call("patch_config", {{"patch", c.patch}});
    if (!c.change) {
      ASSERT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, c.error);
      // A failed patch must leave both the record and the file as the base was.
      EXPECT_EQ(host->call("get_config").json_body(), record_body(base));
      EXPECT_EQ(stored(), config_file_text(base));
      continue;
    }
    Config expected = base;
    c.change(expected);
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.json_body(), record_body(expected));
    EXPECT_EQ(host->call("get_config").json_body(), record_body(expected));
    EXPECT_EQ(stored(), config_file_text(expected));
  }
}

TEST_F(ConfigCommands, SaveKeepsTheFilePermissions) {
  store(config_default());
  // The mode is narrowed to 0600 first, so a save that recreated the file with default bits would
  // show.
  chmod((folder / "config.json").c_str(), 0600);
  start();
  ASSERT_TRUE(host->call("patch_config", {{"patch", {{"theme", "dark"}}}}).ok);
  struct stat st {};
  ASSERT_EQ(stat((folder / "config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only config.json remains in the folder, so the save leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ConfigCommands, FolderIconsStaySortedAndNullRemoves) {
  start();
  // An icon may be any JSON value; it is stored under relPath in folderIcons.
  ASSERT_TRUE(host->call("set_folder_icon", {{"relPath", "b"}, {"icon", {{"kind", "emoji"}, {"value", "🅱"}}}}).ok);
  Answer answer = host->call("set_folder_icon", {{"relPath", "a"}, {"icon", 1}});
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(record_of(answer)["folderIcons"], json({{"a", 1}, {"b", {{"kind", "emoji"}, {"value", "🅱"}}}}));
  // a is written before b although b was set first, so icons are kept sorted by key.
  EXPECT_LT(stored().find("\"a\": 1"), stored().find("\"b\": {"));

  fs::remove(folder / "config.json");
  // Removing an icon that is not there leaves the answer as before, yet the call still saves and
  // recreates the deleted file.
  Answer unchanged = host->call("set_folder_icon", {{"relPath", "none"}, {"icon", nullptr}});
  ASSERT_TRUE(unchanged.ok);
  EXPECT_EQ(unchanged.json_body(), answer.json_body());
  EXPECT_TRUE(fs::exists(folder / "config.json"));

  // Leaving out icon acts like null and removes the entry.
  Answer removed = host->call("set_folder_icon", {{"relPath", "a"}});
  ASSERT_TRUE(removed.ok);
  EXPECT_EQ(record_of(removed)["folderIcons"], json({{"b", {{"kind", "emoji"}, {"value", "🅱"}}}}));
}

TEST_F(ConfigCommands, SaveFailuresAnswerTheOsTextAndKeepTheChangeInMemory) {
  // A file where the configuration folder belongs, then a folder where the file belongs.
  fs::create_directories(folder.parent_path());
  // A plain file stands where the configuration folder belongs, so the start still gives defaults
  // but the save fails with ENOTDIR.
  test::write_file(folder, "in the way");
  start();
  EXPECT_EQ(host->call("get_config").json_body(), record_body(config_default()));
  Answer patched = host->call("patch_config", {{"patch", {{"theme", "dark"}}}});
  ASSERT_FALSE(patched.ok);
  EXPECT_EQ(patched.value, "Not a directory (os error 20)");
  // The change stays in memory although it was not written.
  EXPECT_EQ(record_of(host->call("get_config"))["theme"], "dark");

  fs::remove(folder);
  // A folder named config.json makes the next save fail with EISDIR.
  fs::create_directories(folder / "config.json");
  Answer icon = host->call("set_folder_icon", {{"relPath", "a"}, {"icon", 1}});
  ASSERT_FALSE(icon.ok);
  EXPECT_EQ(icon.value, "Is a directory (os error 21)");
  EXPECT_EQ(record_of(host->call("get_config"))["folderIcons"], json({{"a", 1}}));
}

TEST_F(ConfigCommands, SecondSetupKeepsTheFirstRecord) {
  start();
  ASSERT_TRUE(host->call("patch_config", {{"patch", {{"theme", "dark"}}}}).ok);
  // The file is overwritten with defaults and setup runs again; the record already in memory is
  // kept rather than reread, so theme stays dark.
  test::write_file(folder / "config.json", config_file_text(config_default()));
  host->on_main([this] { manage_config_state(host->app()); });
  EXPECT_EQ(record_of(host->call("get_config"))["theme"], "dark");
}

TEST_F(ConfigCommands, DevCommands) {
  start();
  // In this build is_dev answers false and dev_reset refuses with a fixed text.
  EXPECT_EQ(host->call("is_dev").value, false);
  Answer reset = host->call("dev_reset");
  EXPECT_FALSE(reset.ok);
  EXPECT_EQ(reset.value, "dev builds only");
}

TEST_F(ConfigCommands, CurrentWorkspaceNeedsAnExistingFolder) {
  // w is a folder, link a symlink to it, file a regular file, and gone does not exist.
  test::TempDir dir;
  fs::create_directories(dir / "w");
  test::write_file(dir / "file", "x");
  fs::create_directory_symlink(dir / "w", dir / "link");
  start();
  struct Case {
    std::optional<std::string> stored;
    bool found;
  };
  const std::vector<Case> cases = {{std::nullopt, false},
                                   {(dir / "w").string(), true},
                                   {(dir / "link").string(), true},
                                   {(dir / "file").string(), false},
                                   {(dir / "gone").string(), false}};
  for (const auto& c : cases) {
    // The stored workspace goes straight into the shared state under its mutex on the main thread,
    // without touching the file.
    host->on_main([&] {
      auto& state = host->app().state.get<ConfigState>();
      std::lock_guard lock(state.mutex);
      state.record.workspace_dir = c.stored;
    });
    // When it names an existing folder, a link to one included, the stored text is returned
    // unchanged, not resolved.
    auto found = current_workspace(host->app());
    EXPECT_EQ(found.has_value(), c.found) << c.stored.value_or("(none)");
    if (found) {
      EXPECT_EQ(found->string(), *c.stored);
    }
  }
}
}  // namespace
}  // namespace qv
