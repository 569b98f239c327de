/*
 * Exercises the updater library directly: minisign verification, release-record parsing and
 * version order, and the Updater's check, download and install commands against local fake
 * services. verify() checks a signature the way a download is checked, feeding a SignedFile in two
 * pieces. UpdaterTest gives each test a fresh signer, a temporary folder holding the program file
 * and a TestApp whose main thread runs commands; call() posts a command there and blocks until its
 * answer arrives. The file server is started before the update server, so its address can go into
 * the release record the update server serves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "core/app.hpp"
#include "minisign_signer.hpp"
#include "support/fake_service.hpp"
#include "support/outcome_error.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"
#include "updater/minisign.hpp"
#include "updater/update_release.hpp"
#include "updater/updater.hpp"

namespace qv {
namespace {
// A signature file checked over `data` as the updater checks a download: read, then the file taken in two pieces.
Outcome<void> verify(const MinisignPublicKey& key, std::string_view data, std::string_view signature_file) {
  // Reading the signature against the key is where a foreign key id or text that is not a
  // signature is refused.
  auto signature = read_minisign_signature(key, signature_file);
  if (!signature) return Outcome<void>::fail(signature.error());
  auto file = SignedFile::start(key, *std::move(signature));
  if (!file) return Outcome<void>::fail(file.error());
  // Splitting the data shows that adding in pieces gives the same result as adding at once; for
  // the 16-byte test file, half is 8.
  const std::size_t half = data.size() / 2;
  if (auto added = file->add(data.substr(0, half)); !added) return added;
  if (auto added = file->add(data.substr(half)); !added) return added;
  // verified() is called on a moved-from file, so the SignedFile is used up once the result is
  // known.
  auto verified = (*std::move(file)).verified();
  if (!verified) return Outcome<void>::fail(verified.error());
  return Outcome<void>::ok();
}

TEST(Minisign, VerifiesBothFormsAndTheTrustedComment) {
  test::MinisignSigner signer;
  auto key = read_minisign_public_key(signer.public_key_setting());
  ASSERT_TRUE(key);
  const std::string file = "the new program\n";
  for (bool prehashed : {false, true}) {
    const std::string signature = signer.sign(file, prehashed);
    EXPECT_EQ(test::error_of(verify(*key, file, signature)), std::nullopt) << prehashed;
    // The updater accepts the signature file both as plain text and wrapped in Base64.
    EXPECT_EQ(test::error_of(verify(*key, file, test::base64(signature))), std::nullopt) << "as Base64";
    EXPECT_EQ(test::error_of(verify(*key, "the new program!\n", signature)),
              "the signature does not match the file");
    std::string forged = signature;
    // "timestamp:1" is 11 characters, so the trusted comment changes while the file signature line
    // stays valid.
    forged.replace(forged.find("timestamp:1"), 11, "timestamp:2");
    EXPECT_EQ(test::error_of(verify(*key, file, forged)), "the trusted comment's signature does not match");
  }
  test::MinisignSigner stranger;
  // A signer with its own random key id is refused before any bytes are checked.
  EXPECT_EQ(test::error_of(verify(*key, file, stranger.sign(file, true))),
            "the signature was made with another key");
  EXPECT_EQ(test::error_of(verify(*key, file, "not a signature")),
            "the signature is not a minisign signature");
  // A Base64 value that does not decode to a minisign key file gives no key.
  EXPECT_FALSE(read_minisign_public_key("bm90IGEga2V5"));
}

TEST(UpdateRelease, EndpointVersionsAndRecords) {
  EXPECT_EQ(fill_endpoint("https://u.example/updates/{{target}}/{{arch}}/{{current_version}}", "linux", "x86_64", "0.4.1"),
            "https://u.example/updates/linux/x86_64/0.4.1");
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Components compare as numbers (0.10.0 beats 0.9.9), a leading v is allowed, a prerelease ranks
  // below its release, and text that is not a version is never newer.
  for (const Case& c : std::initializer_list<Case>{{"0.4.2", "0.4.1", true},
                                                  {"v0.5.0", "0.4.1", true},
                                                  {"0.10.0", "0.9.9", true},
                                                  {"0.4.1", "0.4.1", false},
                                                  {"0.4.0", "0.4.1", false},
                                                  {"0.4.1", "0.4.1-beta.1", true},
                                                  {"0.4.2-beta.1", "0.4.1", true},
                                                  {"0.4.2-beta.1", "0.4.2", false},
                                                  {"latest", "0.4.1", false}})
    EXPECT_EQ(version_newer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;

  // A flat record carries url and signature at the top; a per-platform record takes them from the
  // entry for the given platform.
  auto flat = read_release({{"version", "0.5.0"}, {"notes", "n"}, {"url", "https://x/q"}, {"signature", "s"}}, "linux-x86_64");
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->url, "https://x/q");
  auto per_platform = read_release(
      {{"version", "0.5.0"}, {"platforms", {{"linux-x86_64", {{"url", "https://x/l"}, {"signature", "s"}}}}}}, "linux-x86_64");
  ASSERT_TRUE(per_platform);
  EXPECT_EQ(per_platform->url, "https://x/l");
  // An empty platforms record names the platform that was asked for in its error.
  auto missing = read_release({{"version", "0.5.0"}, {"platforms", json::object()}}, "linux-aarch64");
  EXPECT_EQ(test::error_of(missing), "the update server offers no release for linux-aarch64");
  EXPECT_EQ(test::error_of(read_release({{"url", "https://x"}}, "linux-x86_64")),
            "the update server's release has no valid version");
}

// Every field of the wrong type is refused with its reason, never a JSON type error.
TEST(UpdateRelease, EveryFieldOfTheWrongTypeIsRefusedWithItsReason) {
  const json good = {{"version", "0.5.0"}, {"notes", "n"}, {"pub_date", "2026-12-01"},
                     {"platforms", {{"linux-x86_64", {{"url", "https://x/l"}, {"signature", "s"}}}}}};
  // Replaces one field, at any depth, in a copy of the good record, so each case differs from it
  // in a single place.
  auto with = [&](const json::json_pointer& at, json value) {
    json record = good;
    record[at] = std::move(value);
    return record;
  };
  struct Case {
    json record;
    const char* error;
  };
  const std::string p = "the update server's ";
  for (const Case& c : std::initializer_list<Case>{
           {json::array(), "answer is not a release record"},
           {"9.9.9", "answer is not a release record"},
           {with("/version"_json_pointer, 9), "release has a version that is not text"},
           {with("/version"_json_pointer, json::object()), "release has a version that is not text"},
           {with("/notes"_json_pointer, json::array({1})), "release has a notes that is not text"},
           {with("/pub_date"_json_pointer, false), "release has a pub_date that is not text"},
           {with("/platforms"_json_pointer, "x"), "platforms are not a record"},
           {with("/platforms"_json_pointer, json::array()), "platforms are not a record"},
           {with("/platforms/linux-x86_64"_json_pointer, "x"), "release for linux-x86_64 is not a record"},
           {with("/platforms/linux-x86_64"_json_pointer, 3), "release for linux-x86_64 is not a record"},
           {with("/platforms/linux-x86_64/url"_json_pointer, 3), "release has a url that is not text"},
           {with("/platforms/linux-x86_64/signature"_json_pointer, json::object()),
            "release has a signature that is not text"}}) {
    // Every error starts with the common prefix p, so the cases list only the part that names the
    // field.
    EXPECT_EQ(test::error_of(read_release(c.record, "linux-x86_64")), p + c.error) << c.record;
  }
  json flat = {{"version", "0.5.0"}, {"url", 1}, {"signature", "s"}};
  EXPECT_EQ(test::error_of(read_release(flat, "linux-x86_64")), p + "release has a url that is not text");
  // A null notes field is treated as absent rather than as text of the wrong type.
  EXPECT_TRUE(read_release(with("/notes"_json_pointer, nullptr), "linux-x86_64"));
}

class UpdaterTest : public ::testing::Test {
 protected:
  // Matches the path that filling the endpoint template gives for version 0.4.1 on this machine.
  static std::string endpoint_path() { return "/updates/linux/" + machine_arch() + "/0.4.1"; }

  UpdaterSettings settings(const test::FakeService& server) {
    // Positional fields: endpoint template, public key, current version 0.4.1, install path, CA
    // file and a 5-second timeout.
    return {server.base_url() + "/updates/{{target}}/{{arch}}/{{current_version}}", signer_.public_key_setting(), "0.4.1",
            (dir_ / "quorvella").string(), test::test_certificates().ca_file, std::chrono::seconds(5)};
  }
  json release(const test::FakeService& server, const std::string& signature) {
    return {{"version", "0.5.0"},
            {"notes", "Faster."},
            {"pub_date", "2026-12-01T00:00:00Z"},
            {"platforms", {{"linux-" + machine_arch(), {{"url", server.base_url() + "/files/q"}, {"signature", signature}}}}}};
  }
  // The promise lets the test thread wait for an answer that comes back through the callback on
  // the app's main thread.
  Answer call(Updater& updater, const std::string& command, const json& args = json::object()) {
    std::promise<Answer> answer;
    test_app_.on_main([&] {
      run_updater_command(test_app_.app(), updater, command, args,
                          [&](const Answer& a, std::uint64_t) { answer.set_value(a); });
    });
    // Blocking here keeps the captured references alive until the callback has run.
    return answer.get_future().get();
  }

  test::MinisignSigner signer_;
  test::TempDir dir_;
  test::TestApp test_app_;
};

TEST_F(UpdaterTest, ChecksDownloadsVerifiesAndInstalls) {
  const std::string program = "#!/bin/sh\necho new\n";
  test::write_file(dir_ / "quorvella", "old program");
  // The route of the release record is filled in once the server's address is known.
  test::FakeService files(json{{"/files/q", json::array({{{"status", 200}, {"body", program}}})}});
  // Signing prehashed and Base64-wrapping the result checks that the updater takes that form from
  // the record.
  const std::string signature = test::base64(signer_.sign(program, true));
  test::FakeService server(json{{endpoint_path(), json::array({{{"status", 200}, {"body", release(files, signature).dump()}}})}});
  Updater updater(settings(server));

  Answer offer = call(updater, "check");
  ASSERT_TRUE(offer.ok) << offer.value;
  EXPECT_EQ(offer.value["version"], "0.5.0");
  EXPECT_EQ(offer.value["currentVersion"], "0.4.1");
  EXPECT_EQ(offer.value["body"], "Faster.");
  // Install needs a finished download, so it is refused before download_and_install.
  EXPECT_EQ(call(updater, "install", {{"rid", offer.value["rid"]}}).value, "the update has not been downloaded");
  Answer installed = call(updater, "download_and_install", {{"rid", offer.value["rid"]}});
  ASSERT_TRUE(installed.ok) << installed.value;
  EXPECT_EQ(test::read_file(dir_ / "quorvella"), program);
  // After a successful install the rid is dropped, so the same id is no longer known.
  EXPECT_EQ(call(updater, "install", {{"rid", offer.value["rid"]}}).value,
            "no update with id " + offer.value["rid"].dump());
  // A command missing its required rid is refused with the argument error, before any download
  // starts.
  EXPECT_EQ(call(updater, "download").value,
            "invalid args `rid` for command `plugin:updater|download`: command plugin:updater|download missing required key rid");
  // A later check rides the connection of the first.
  ASSERT_TRUE(call(updater, "check").ok);
  const auto checks = server.received();
  ASSERT_EQ(checks.size(), 2u);
  // Both checks came from the same peer address, so the second one reused the first one's
  // connection.
  EXPECT_EQ(checks[0]["peer"], checks[1]["peer"]);
  // The update server is sent no credential.
  for (const auto& request : server.received()) EXPECT_TRUE(request["authorization"].is_null()) << request;
  for (const auto& request : files.received()) EXPECT_TRUE(request["authorization"].is_null()) << request;
}

// A record that does not fit is "no update", whatever is wrong with it; the process goes on.
TEST_F(UpdaterTest, AMalformedRecordIsNoUpdate) {
  const std::string platform = "linux-" + machine_arch();
  // Each body is wrong in a different way: a platform entry that is not a record, fields of the
  // wrong type, a number as version, platforms as an array, an array answer and text that is not
  // JSON.
  for (const std::string& body : {R"({"version":"9.9.9","platforms":{")" + platform + R"(":"x"}})",
                                  R"({"version":"9.9.9","platforms":{")" + platform + R"(":{"url":1,"signature":[]}}})",
                                  std::string(R"({"version":9,"url":"https://x","signature":"s"})"),
                                  std::string(R"({"version":"9.9.9","platforms":[1]})"), std::string("[]"),
                                  std::string("not json")}) {
    test::FakeService server(json{{endpoint_path(), json::array({{{"status", 200}, {"body", body}}})}});
    Updater updater(settings(server));
    Answer offer = call(updater, "check");
    EXPECT_TRUE(offer.ok) << body << ": " << offer.value;
    // A null value with ok set is how "no update" is answered.
    EXPECT_EQ(offer.value, nullptr) << body;
  }
}

// The job threads share the updater's connections: checks at once each get the offer.
TEST_F(UpdaterTest, ChecksAtOnceFromSeveralThreadsShareItsConnections) {
  // Only checks are made here, so the file body is never fetched and the signature "s" is never
  // verified.
  test::FakeService files(json{{"/files/q", json::array({{{"status", 200}, {"body", "unused"}}})}});
  test::FakeService server(json{{endpoint_path(), json::array({{{"status", 200}, {"body", release(files, "s").dump()}}})}});
  Updater updater(settings(server));
  std::vector<std::thread> threads;
  std::vector<std::string> versions(4);
  // 3 rounds of 4 threads give the 12 requests expected at the end.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < versions.size(); ++i)
      threads.emplace_back([&, i] {
        auto offer = updater.check();
        // "none" stands for a failed or empty check, so any such thread fails the version check
        // below.
        versions[i] = offer && offer->is_object() ? (*offer)["version"].get<std::string>() : "none";
      });
    for (auto& thread : threads) thread.join();
    threads.clear();
    for (const auto& version : versions) EXPECT_EQ(version, "0.5.0") << "round " << round;
  }
  EXPECT_EQ(server.received().size(), 12u);
}

TEST_F(UpdaterTest, TakesTheFileInPiecesAndRefusesOneOverTheLimit) {
  std::string program = "#!/bin/sh\n";
  while (program.size() < 40000) program += "echo the new program, line " + std::to_string(program.size()) + "\n";
  json pieces = json::array();
  for (std::size_t at = 0; at < program.size(); at += 997)
    pieces.push_back({{"data", program.substr(at, 997)}, {"delay", at % 7 == 0 ? 0.01 : 0}});
  const json chunked = {{"status", 200}, {"chunks", pieces}};
  const json whole = {{"status", 200}, {"body", program}};
  struct Case {
    const char* name;
    json response;
    bool prehashed;
    std::size_t limit;
    std::optional<std::string> error;
  };
  const std::string too_much = "the update server sent too much";
  // A limit equal to the size passes; with one byte less, a whole body with a length is refused,
  // and so is a chunked body with no length once its bytes run past the limit; a dropped
  // connection breaks off the download.
  for (const Case& c : std::initializer_list<Case>{
           {"prehashed, in many pieces", chunked, true, program.size(), std::nullopt},
           {"legacy, in many pieces", chunked, false, program.size(), std::nullopt},
           {"a length over the limit", whole, true, program.size() - 1, too_much},
           {"no length, more than the limit", chunked, true, program.size() - 1, too_much},
           {"cut off", json{{"status", 200}, {"chunks", pieces}, {"drop", true}}, true, program.size(),
            "the download from the update server broke off"}}) {
    // The old program is written again for each case, so a refused case must leave exactly that
    // text.
    test::write_file(dir_ / "quorvella", "old program");
    test::FakeService files(json{{"/files/q", json::array({c.response})}});
    const std::string signature = signer_.sign(program, c.prehashed);
    test::FakeService server(json{{endpoint_path(), json::array({{{"status", 200}, {"body", release(files, signature).dump()}}})}});
    UpdaterSettings limited = settings(server);
    limited.max_download = c.limit;
    Updater updater(limited);
    Answer offer = call(updater, "check");
    ASSERT_TRUE(offer.ok) << c.name << ": " << offer.value;
    Answer installed = call(updater, "download_and_install", {{"rid", offer.value["rid"]}});
    EXPECT_EQ(installed.ok ? std::nullopt : std::optional<std::string>(installed.value.get<std::string>()), c.error)
        << c.name;
    EXPECT_EQ(test::read_file(dir_ / "quorvella"), c.error ? "old program" : program) << c.name;
    // After success or refusal the folder holds only the program file, with no partial download
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1)
        << c.name << ": nothing beside the program file";
  }
}

TEST_F(UpdaterTest, RefusesWhatDoesNotVerifyAndOffersNothingOld) {
  test::write_file(dir_ / "quorvella", "old program");
  test::FakeService files(json{{"/files/q", json::array({{{"status", 200}, {"body", "tampered program"}}})}});
  test::MinisignSigner stranger;
  // The four records answer the four checks below in turn, so their order matches the order of the
  // checks.
  const json records = json::array({
      {{"status", 200}, {"body", release(files, signer_.sign("the signed program", false)).dump()}},
      {{"status", 200}, {"body", release(files, stranger.sign("tampered program", false)).dump()}},
      {{"status", 200}, {"body", json({{"version", "0.4.1"}, {"url", "https://x"}, {"signature", "s"}}).dump()}},
      {{"status", 204}, {"body", ""}},
  });
  test::FakeService server(json{{endpoint_path(), records}});
  Updater updater(settings(server));

  for (const char* refusal : {"the update was refused: the signature does not match the file",
                              "the update was refused: the signature was made with another key"}) {
    Answer offer = call(updater, "check");
    ASSERT_TRUE(offer.ok) << offer.value;
    EXPECT_EQ(call(updater, "download_and_install", {{"rid", offer.value["rid"]}}).value, refusal);
  }
  EXPECT_EQ(test::read_file(dir_ / "quorvella"), "old program");
  EXPECT_EQ(call(updater, "check").value, nullptr) << "the same version is no update";
  EXPECT_EQ(call(updater, "check").value, nullptr) << "204: no update";

  UpdaterSettings plain = settings(server);
  plain.endpoint = "http://127.0.0.1:1/updates/{{target}}";
  Updater insecure(plain);
  // The error shows the filled URL, so the scheme is checked after the target is put into the
  // template.
  EXPECT_EQ(call(insecure, "check").value, "update URLs must use https: http://127.0.0.1:1/updates/linux");
}
}  // namespace
}  // namespace qv
