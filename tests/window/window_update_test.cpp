// The update installed from the real window: the program's own file replaced, and the restart into it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "base/json.hpp"
#include "build_identity.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"
#include "support/update_server.hpp"
#include "window_session.hpp"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Writes `contents` to `file`, making its folders first.
void put(const fs::path& file, const std::string& contents) {
  fs::create_directories(file.parent_path());
  test::write_file(file, contents);
}

// The lines "QUORVELLA_UPDATE {what} {json}" of the probe's output, by what.
std::map<std::string, json> probe_lines(const std::string& out) {
  std::map<std::string, json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("QUORVELLA_UPDATE ")) continue;
    const auto space = line.find(' ', 17);
    lines[line.substr(17, space - 17)] = json::parse(line.substr(space + 1));
  }
  return lines;
}

std::string machine() {
  struct utsname names {};
  uname(&names);
  return names.machine;
}

// A copy of the probe program that the update replaces, an update server offering 0.4.2 for it, and the
// window's session; `tamper` serves other bytes than the signed ones.
struct UpdateRun {
  WindowSession session;
  test::TempDir files;
  fs::path program = files / "bin" / "quorvella";
  std::string old_bytes, new_bytes;

  std::pair<std::map<std::string, json>, int> run(bool tamper) {
    fs::create_directories(program.parent_path());
    fs::copy_file(QUORVELLA_UPDATE_WINDOW, program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    old_bytes = test::read_file(program);
    // The program with bytes appended still runs, and differs.
    new_bytes = old_bytes + std::string(4096, '\x5a');

    const fs::path root = files / "site";
    const auto key = test::make_minisign_key(files / "key");
    put(root / "files" / "quorvella-0.4.2", new_bytes);
    const std::string signature = key.sign(root / "files" / "quorvella-0.4.2");
    if (tamper) put(root / "files" / "quorvella-0.4.2", new_bytes + "!");
    test::UpdateServer server(root);
    const json record = {{"version", "0.4.2"},
                         {"notes", "a newer one"},
                         {"url", server.base_url() + "/files/quorvella-0.4.2"},
                         {"signature", signature}};
    put(root / "updates" / "linux" / machine() / build_identity::version, record.dump());

    fs::create_directories(files / "workspace");
    finish_first_run(session, files / "workspace");
    const std::string command = session.prefix() + "timeout 360 " + program.string() + " --update-endpoint " +
                                server.base_url() + "/updates/{{target}}/{{arch}}/{{current_version}}" +
                                " --update-pubkey " + key.public_key_setting() + " --update-ca " +
                                test::test_certificates().ca_file + " --update-install " + program.string() +
                                " 2>/dev/null";
    auto [out, status] = run_and_read(command);
    return {probe_lines(out), status};
  }
};

TEST(WindowUpdate, AnAcceptedUpdateReplacesTheProgramAndTheRestartRunsTheNewFile) {
  UpdateRun update;
  auto [lines, status] = update.run(false);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(lines.contains("offered")) << "no offer seen";
  EXPECT_EQ(lines["offered"]["version"], "0.4.2");
  EXPECT_FALSE(lines.contains("failed")) << lines["failed"].dump();
  ASSERT_TRUE(lines.contains("restarted")) << "the program did not come back";
  // The same process runs the new file, whose page loaded and answers commands.
  EXPECT_EQ(lines["restarted"]["pid"], lines["offered"]["pid"]);
  EXPECT_EQ(lines["restarted"]["size"], update.new_bytes.size());
  EXPECT_EQ(lines["restarted"]["version"], build_identity::version);
  // It holds the single-instance guard: a second launch hands over and ends without a window.
  EXPECT_EQ(lines["second-launch"]["status"], 0);
  EXPECT_FALSE(lines.contains("second-window"));
  EXPECT_TRUE(test::read_file(update.program) == update.new_bytes);
  struct stat info {};
  ASSERT_EQ(stat(update.program.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "the mode is kept";
}

TEST(WindowUpdate, ATamperedUpdateLeavesTheFileAndTheProgramRunning) {
  UpdateRun update;
  auto [lines, status] = update.run(true);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(lines.contains("failed")) << "no error phase";
  EXPECT_EQ(lines["failed"]["banner"], "Quorvella 0.4.2 is available — download failed");
  EXPECT_EQ(lines["failed"]["pid"], lines["offered"]["pid"]);
  EXPECT_EQ(lines["failed"]["version"], build_identity::version) << "the program still answers";
  EXPECT_FALSE(lines.contains("restarted"));
  EXPECT_TRUE(test::read_file(update.program) == update.old_bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(update.program.parent_path()), fs::directory_iterator()), 1)
      << "nothing else written beside the program";
}
}  // namespace
}  // namespace qv
