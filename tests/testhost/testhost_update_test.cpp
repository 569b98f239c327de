// The test host's updater options: the real updater against a local update server, or a refused start.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "build_identity.hpp"
#include "support/child_process.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"
#include "support/update_server.hpp"
#include "testhost_host.hpp"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// Writes `contents` to `file`, making its folders first.
void put(const fs::path& file, const std::string& contents) {
  // Each parent folder is created first, so callers can write deep paths inside a fresh TempDir.
  fs::create_directories(file.parent_path());
  write_file(file, contents);
}

TEST(TestHostUpdateOptions, RefusesAnEndpointOffThisMachineAndIncompleteSettings) {
  TempDir keys;
  const std::string pubkey = make_minisign_key(keys.path()).public_key_setting();
  const std::string install = (keys / "program").string();
  // Each set must make the host exit with status 2: a remote host, a host name that only begins
  // like a loopback address, plain http, a pubkey that does not parse, a missing install path, a
  // missing endpoint, a CA alone, and an install flag with no value.
  const std::vector<std::vector<std::string>> bad = {
      {"--update-endpoint", "https://updates.example/u", "--update-pubkey", pubkey, "--update-install", install},
      {"--update-endpoint", "https://127.0.0.1.example/u", "--update-pubkey", pubkey, "--update-install", install},
      {"--update-endpoint", "http://127.0.0.1:9/u", "--update-pubkey", pubkey, "--update-install", install},
      {"--update-endpoint", "https://127.0.0.1:9/u", "--update-pubkey", "bm90IGEga2V5", "--update-install", install},
      {"--update-endpoint", "https://127.0.0.1:9/u", "--update-pubkey", pubkey},
      {"--update-pubkey", pubkey, "--update-install", install},
      {"--update-ca", "/etc/ssl/certs/ca-certificates.crt"},
      {"--update-endpoint", "https://127.0.0.1:9/u", "--update-pubkey", pubkey, "--update-install"},
  };
  for (auto args : bad) {
    // The host executable is put in front, so args[1] and args[2] name the first option and its
    // value in the failure message.
    args.insert(args.begin(), QUORVELLA_TESTHOST);
    EXPECT_EQ(run_child(args).exit_status, 2) << args[1] << " " << args[2];
  }
}

// A release of "0.9.0" on a local update server for a program file in its own folder.
struct Served {
  // Holds the program, the key and the served site, and is removed when Served goes away.
  TempDir files;
  fs::path program = files / "bin" / "quorvella";
  MinisignKey key = make_minisign_key(files / "key");
  // 300 × 1024 = 307200 bytes, far larger than the old program text.
  std::string new_bytes = std::string(300 * 1024, 'n');
  std::string signature;

  explicit Served(bool tamper) {
    put(program, "old program\n");
    const fs::path file = files / "site" / "files" / "q";
    put(file, new_bytes);
    // The signature is taken over the true bytes, so appending one byte afterwards makes the
    // served file disagree with it.
    signature = key.sign(file);
    if (tamper) put(file, new_bytes + "x");
  }

  std::vector<std::string> args(const UpdateServer& server) {
    struct utsname names {};
    // The machine name becomes the arch part of the release path, matching what the host fills
    // into the endpoint.
    uname(&names);
    // The path mirrors the endpoint template: target linux, this machine's arch, then the host's
    // own version.
    put(files / "site" / "updates" / "linux" / names.machine / build_identity::version,
               json({{"version", "0.9.0"}, {"url", server.base_url() + "/files/q"}, {"signature", signature}}).dump());
    return {"--update-endpoint", server.base_url() + "/updates/{{target}}/{{arch}}/{{current_version}}",
            "--update-pubkey",   key.public_key_setting(),
            "--update-ca",       test_certificates().ca_file,
            "--update-install",  program.string()};
  }
};

TEST(TestHostUpdate, InstallsOnlyAVerifiedOfferOverTheGivenFile) {
  for (bool tamper : {false, true}) {
    Served served(tamper);
    UpdateServer server(served.files / "site");
    // The settings mark setup as done with no workspace, so the updater commands can run at once.
    TestHost host({{"workspaceDir", nullptr}, {"setupComplete", true}}, served.args(server));
    auto [status, offer] = host.ipc("plugin:updater|check");
    ASSERT_EQ(status, "ok") << offer.dump();
    EXPECT_EQ(offer["version"], "0.9.0");
    EXPECT_EQ(offer["currentVersion"], build_identity::version);
    const std::string asked = server.requests(1).front();
    // The request path must show that the template was filled with target, arch and current
    // version.
    EXPECT_TRUE(asked.starts_with("/updates/linux/") && asked.ends_with(std::string("/") + build_identity::version)) << asked;
    auto [installed, error] = host.ipc("plugin:updater|download_and_install", {{"rid", offer["rid"]}});
    if (tamper) {
      EXPECT_EQ(installed, "error");
      EXPECT_EQ(error, "the update was refused: the signature does not match the file");
      EXPECT_EQ(read_file(served.program), "old program\n");
    } else {
      EXPECT_EQ(installed, "ok") << error.dump();
      EXPECT_TRUE(read_file(served.program) == served.new_bytes);
    }
    // Whether the file was accepted or refused, only the program is left in its folder, with no
    // staging file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(served.program.parent_path()), fs::directory_iterator()), 1);
    // An install is not repeated, and restart stays recorded.
    EXPECT_EQ(host.ipc("plugin:updater|install", {{"rid", offer["rid"]}}).first, "error");
    EXPECT_EQ(host.ipc("plugin:process|restart").first, "ok");
    // The record endpoint reports the restart with a null target.
    EXPECT_EQ(host.http("POST", "/test/record", {"X-Quorvella-Key: " + host.key()}, "null").body,
              R"([{"action":"restart","target":null}])");
  }
}
}  // namespace
}  // namespace qv::test
