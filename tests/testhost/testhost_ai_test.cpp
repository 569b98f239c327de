// The test host's AI options: loopback services, the test authority, time-outs and the wait tick.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/fake_service.hpp"
#include "support/keyring.hpp"

namespace qv::test {
namespace {
// The X-Quorvella-Status header's text, or "no answer" when curl failed, together with the body
// parsed as JSON.
struct IpcAnswer {
  std::string status;
  json value;
};

// curl's write callback for both head and body: it appends each chunk to the std::string given as
// user data and returns the full count, since a smaller return makes curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// POST /ipc/{command} to the test host, as the page's bridge does.
IpcAnswer ipc(const std::string& url, const std::string& key, const std::string& command, const json& args) {
  CURL* curl = curl_easy_init();
  std::string body, head;
  const std::string payload = args.dump();
  curl_slist* headers = curl_slist_append(nullptr, ("X-Quorvella-Key: " + key).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, (url + "/ipc/" + command).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // A transport failure gives "no answer" with a null value, so the checks that follow compare
  // against it instead of parsing nothing.
  if (code != CURLE_OK) return {"no answer", nullptr};
  const auto at = head.find("X-Quorvella-Status: ");
  // 20 is the length of "X-Quorvella-Status: ", and the value runs to the next carriage return;
  // without the header the status is "".
  const std::string status = at == std::string::npos ? "" : head.substr(at + 20, head.find('\r', at) - at - 20);
  // The non-throwing parse is used, so a body that is not JSON does not abort the test.
  return {status, json::parse(body, nullptr, false)};
}

TEST(TestHostAiOptions, RefusesAnythingButLoopbackServicesAndWholeNumbers) {
  // Each entry must make the host exit with status 2: a provider whose address is not loopback, an
  // unknown provider, a setting without "=", time-outs that are not exactly three positive
  // numbers, a tick of zero or one with units, and --ai-ca without its value.
  const std::vector<std::vector<std::string>> bad = {
      {"--ai-base", "groq=https://api.groq.com"}, {"--ai-base", "nosuch=https://127.0.0.1:9"},
      {"--ai-base", "groq"},                      {"--ai-timeouts", "1,2"},
      {"--ai-timeouts", "1,0,3"},                 {"--ai-timeouts", "1,2,3,4"},
      {"--ai-tick-ms", "0"},                      {"--ai-tick-ms", "5ms"},
      {"--ai-ca"},
  };
  for (auto args : bad) {
    args.insert(args.begin(), QUORVELLA_TESTHOST);
    // The message names the option and its value, when there is one, to show which case failed.
    EXPECT_EQ(run_child(args).exit_status, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "");
  }
}

TEST(TestHostAiOptions, KeyCheckGoesToTheFakeGivenOnTheCommandLine) {
  QV_REQUIRE_SECRET_SERVICE();
  clear_all_keys();
  const json ok = {{"status", 200}, {"body", "{}"}};
  FakeService fake(json{{"/openai/v1/models", json::array({ok})}});
  // The host sends groq to the fake, trusts the test authority, and gets 2 s time-outs and a 1 ms
  // tick, so the check finishes quickly.
  ChildPipes host({QUORVELLA_TESTHOST, "--ai-base", "groq=" + fake.base_url(), "--ai-ca",
                   test_certificates().ca_file, "--ai-timeouts", "2,2,2", "--ai-tick-ms", "1"});
  std::string first;
  ASSERT_TRUE(host.read_line(first));
  // The first line holds "url=<url> key=<key>": the url runs from after "url=" (4 characters) to
  // the space, and the key is the rest after " key=" (5 characters).
  const auto url_at = first.find("url="), key_at = first.find(" key=");
  ASSERT_NE(key_at, std::string::npos) << first;
  const std::string url = first.substr(url_at + 4, key_at - url_at - 4), bridge_key = first.substr(key_at + 5);

  const std::string key = random_key();
  const IpcAnswer saved = ipc(url, bridge_key, "ai_set_key", {{"providerId", "groq"}, {"key", key}});
  EXPECT_EQ(saved.status, "ok");
  EXPECT_EQ(saved.value, nullptr);
  // Saving a key makes exactly one request to the fake's models path, carrying the key as a bearer
  // token.
  ASSERT_EQ(fake.received().size(), 1u);
  EXPECT_TRUE(fake.received()[0]["authorization"] == "Bearer " + key);
  EXPECT_EQ(ipc(url, bridge_key, "ai_key_status", {{"providerId", "groq"}}).value, true);
  EXPECT_EQ(ipc(url, bridge_key, "ai_clear_key", {{"providerId", "groq"}}).status, "ok");
  // After clearing, the keyring lookup for groq finds nothing.
  EXPECT_FALSE(secret_tool_lookup("groq"));
  host.terminate();
}
}  // namespace
}  // namespace qv::test
