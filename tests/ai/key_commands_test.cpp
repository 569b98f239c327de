// The key commands against a real Secret Service and a fake service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ai_test_app.hpp"

namespace qv::test {
namespace {
// Path of the "groq" key check, which the tests below expect to be a GET with an empty body.
const std::string groq_check = "/openai/v1/models";
// Path of the "nvidia" key check, which is a POST of a chat request asking for a single token.
const std::string nvidia_chat = "/v1/chat/completions";

// The helpers wrap the two key commands. `status` returns only the answer's value, which the tests
// compare with true or false.
class KeyCommands : public AiTest {
 protected:
  Answer set_key(const std::string& id, const std::string& key) {
    return app_.call("ai_set_key", {{"providerId", id}, {"key", key}});
  }
  json status(const std::string& id) { return app_.call("ai_key_status", {{"providerId", id}}).value; }
};

// Answers of ai_set_key: null on success, else the error text.
json answer_of(const Answer& a) { return a.ok ? json(nullptr) : a.value; }

// The cases run in order against one fake. The expected request count grows by one only for keys
// the shape check accepts, so a rejected key must never reach the network. Length is counted in
// bytes after trimming outer blanks: fifteen ASCII bytes fail, sixteen pass, and eight two-byte é
// characters (sixteen bytes) pass. A leading U+3000 and a trailing CR LF are trimmed, but any
// blank inside the key rejects it, even a no-break space.
TEST_F(KeyCommands, KeyShapeIsCheckedBeforeAnythingIsSent) {
  FakeService& fake = serve("groq", {{groq_check, {status_response(200)}}});
  const std::string shape = "That doesn't look like a Groq API key. Copy the whole key.";
  struct Case {
    std::string key;
    json answer;
    std::optional<std::string> stored;
  } cases[] = {
      {"abcdefghijklmno", shape, std::nullopt},                      // 15 bytes
      {"  abcdefghijklmno\t", shape, std::nullopt},                  // 15 after trimming
      {"abcdefgh ijklmnopqrstuvwxyz", shape, std::nullopt},          // inner blank
      {"abcdefghij\nklmnopqrstuvwxyz", shape, std::nullopt},         // inner line break
      {"abcdefghij\u00a0klmnopqrstuvwxyz", shape, std::nullopt},     // inner no-break space
      {"abcdefghijklmnop", nullptr, "abcdefghijklmnop"},             // 16 bytes
      {" \u3000gsk_pasted-with-blanks\r\n", nullptr, "gsk_pasted-with-blanks"},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", nullptr, "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(answer_of(set_key("groq", c.key)), c.answer) << c.key;
    if (c.stored) ++sent;
    EXPECT_EQ(fake.received().size(), sent) << c.key;
    EXPECT_TRUE(secret_tool_lookup("groq") == c.stored) << c.key;
    // Each case starts with no stored key, so the lookup above reflects only this case's save.
    clear_all_keys();
  }
  // Provider ids are matched exactly: "Groq" with a capital is unknown, even though the key itself
  // would pass.
  EXPECT_EQ(answer_of(set_key("Groq", "abcdefghijklmnopq")), "Unknown AI provider.");
  // A call without `key` fails while its arguments are decoded, before the command itself runs.
  const auto bad = app_.call("ai_set_key", {{"providerId", "groq"}});
  EXPECT_EQ(bad.value, "invalid args `key` for command `ai_set_key`: command ai_set_key missing required key key");
}

TEST_F(KeyCommands, StatusDecidesPerServiceKindAndAFailedCheckKeepsTheOldKey) {
  // One request is made per status, in this order. The fake gets one queued response for each, so
  // the i-th call is answered with the i-th status.
  const int statuses[] = {200, 204, 400, 401, 402, 403, 404, 429, 500, 503};
  struct Case {
    const char* id;
    const char* path;
    std::map<int, std::string> refusals;  // status -> answer; every other status stores
  };
  const std::string groq_rejected = "Groq rejected that key. Check you copied all of it.";
  const std::string groq_later = "Groq couldn't check the key right now. Try again.";
  // For "groq", 400, 401 and 403 reject the key, while 402, 404, 429 and server errors ask for a
  // retry. For "nvidia" only 401 and 403 refuse, so 400, 404, 429 and 5xx still store the key.
  // Both services store on 200 and 204.
  const Case cases[] = {
      {"groq", groq_check.c_str(),
       {{400, groq_rejected}, {401, groq_rejected}, {403, groq_rejected}, {402, groq_later}, {404, groq_later},
        {429, groq_later}, {500, groq_later}, {503, groq_later}}},
      {"nvidia", nvidia_chat.c_str(),
       {{401, "NVIDIA rejected that key. Check you copied all of it."},
        {403, "NVIDIA rejected that key. Check you copied all of it."}}},
  };
  for (const auto& c : cases) {
    json responses = json::array();
    for (int s : statuses) responses.push_back(status_response(s, json::object(), R"({"error":"ignored"})"));
    FakeService& fake = serve(c.id, {{c.path, responses}});
    for (int s : statuses) {
      // A known earlier key is stored before every attempt, so a refusal can be seen to leave it
      // in place rather than clear it.
      store_test_key(c.id, "earlier-key-kept-0000");
      const std::string key = random_key();
      const json answer = answer_of(set_key(c.id, key));
      const auto refusal = c.refusals.find(s);
      if (refusal == c.refusals.end()) {
        EXPECT_EQ(answer, nullptr) << c.id << " " << s;
        EXPECT_TRUE(secret_tool_lookup(c.id) == key) << c.id << " " << s;
      } else {
        EXPECT_EQ(answer, refusal->second) << c.id << " " << s;
        EXPECT_TRUE(secret_tool_lookup(c.id) == "earlier-key-kept-0000") << c.id << " " << s;
      }
      // Every check sends the new key as a bearer token, whatever status comes back.
      const json request = fake.received().back();
      EXPECT_TRUE(request["authorization"] == "Bearer " + key);
    }
    // After the loop, the last request shows the shape of the check for each kind of service.
    const json request = fake.received().back();
    if (std::string(c.id) == "nvidia") {
      EXPECT_EQ(request["method"], "POST");
      EXPECT_EQ(request["content_type"], "application/json");
      EXPECT_EQ(request["body"],
                R"({"max_tokens":1,"messages":[{"content":"hi","role":"user"}],"model":"meta/llama-3.3-70b-instruct"})");
    } else {
      EXPECT_EQ(request["method"], "GET");
      EXPECT_EQ(request["body"], "");
    }
  }
}

// Status is false before any save and true after it. A second save with a trailing line break
// stores the trimmed key and replaces the first, leaving exactly one stored item.
TEST_F(KeyCommands, SavedKeyIsReadBackReplacedAndCleared) {
  serve("mistral", {{"/v1/models", {status_response(200)}}});
  const std::string first = random_key(), second = random_key();
  EXPECT_EQ(status("mistral"), false);
  EXPECT_EQ(answer_of(set_key("mistral", first)), nullptr);
  EXPECT_TRUE(secret_tool_lookup("mistral") == first);
  EXPECT_EQ(status("mistral"), true);
  EXPECT_EQ(answer_of(set_key("mistral", second + "\n")), nullptr);
  EXPECT_TRUE(secret_tool_lookup("mistral") == second);
  EXPECT_EQ(secret_tool_item_count("mistral"), 1);
  EXPECT_EQ(status("gemini"), false);

  // Clearing is idempotent: a second clear of "mistral" and a clear of an unknown id both succeed
  // with null.
  EXPECT_EQ(app_.call("ai_clear_key", {{"providerId", "mistral"}}).value, nullptr);
  EXPECT_EQ(secret_tool_item_count("mistral"), 0);
  EXPECT_EQ(status("mistral"), false);
  for (const char* id : {"mistral", "nosuch"}) {
    const Answer cleared = app_.call("ai_clear_key", {{"providerId", id}});
    EXPECT_TRUE(cleared.ok);
    EXPECT_EQ(cleared.value, nullptr);
  }
  EXPECT_EQ(status("nosuch"), false);
  // A stored empty key reads as no key.
  store_test_key("mistral", "");
  EXPECT_EQ(status("mistral"), false);
}

// The check runs before the save, so all three keys reach the fake (three requests) even though
// two of them fail to save. The cases sit either side of the storage limit: 1280 ASCII bytes save
// and 1281 do not, and 641 emoji, each a surrogate pair in UTF-16, are refused too.
TEST_F(KeyCommands, KeysBeyondTheStorageLimitPassTheCheckButAreNotSaved) {
  FakeService& fake = serve("groq", {{groq_check, {status_response(200)}}});
  const std::string too_long = "Couldn't save the key: Attribute 'password encoded as UTF-16' is longer than platform "
                               "limit of 2560 chars";
  std::string emoji;
  for (int i = 0; i < 641; ++i) emoji += "\U0001F511";
  struct Case {
    std::string key;
    json answer;
  } cases[] = {{std::string(1280, 'k'), nullptr}, {std::string(1281, 'k'), too_long}, {emoji, too_long}};
  for (const auto& c : cases) {
    EXPECT_EQ(answer_of(set_key("groq", c.key)), c.answer) << c.key.size();
    EXPECT_EQ(secret_tool_lookup("groq").has_value(), c.answer.is_null()) << c.key.size();
    clear_all_keys();
  }
  EXPECT_EQ(fake.received().size(), 3u);
}

TEST_F(KeyCommands, NoResponseMeansTheServiceCouldNotBeReached) {
  const std::string unreachable = "Couldn't reach Groq. Check your internet connection.";
  // A one-second check time-out keeps the stalled case short, and it stays set for the cases after
  // it.
  settings().check_timeout = std::chrono::seconds(1);
  {
    // A stalled head runs into the time-out.
    serve("groq", {{groq_check, {{{"status", 200}, {"stall_head", 3}}}}});
    EXPECT_EQ(answer_of(set_key("groq", random_key())), unreachable);
  }
  {
    // Without the test authority the fake's certificate is not trusted.
    serve("groq", {{groq_check, {status_response(200)}}});
    // With the test certificate authority cleared the TLS handshake fails, so the fake records no
    // request at all.
    settings().ca_file.clear();
    EXPECT_EQ(answer_of(set_key("groq", random_key())), unreachable);
    EXPECT_EQ(fakes_["groq"]->received().size(), 0u);
  }
  // Nothing listens any more.
  fakes_.clear();
  EXPECT_EQ(answer_of(set_key("groq", random_key())), unreachable);
  EXPECT_FALSE(secret_tool_lookup("groq"));
}

// Reads the file as raw bytes. The string is cut to what the read actually returned, so a file
// that shrank after its size was taken yields only the bytes read.
std::string whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code gone;  // a file another test removed meanwhile reads as empty
  std::string bytes;
  bytes.resize(std::filesystem::file_size(path, gone));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Every path a key takes (check, save, chat, clear), then no file under HOME, the source tree or the build
// tree written since the test began holds it, in UTF-8 or UTF-16.
TEST_F(KeyCommands, KeysLeaveNoTraceInFiles) {
  // Files last written before this moment are skipped. It is set two seconds back so that files
  // written at the start of the test fall inside the window.
  const auto began = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
  serve("groq", {{groq_check, {status_response(200)}},
                 {"/openai/v1/chat/completions", {stream_response({"ok"})}}});
  const std::string key = random_key(48);
  ASSERT_EQ(answer_of(set_key("groq", key)), nullptr);
  // A chat through the saved key sends the key down the chat path too, so the scan also covers
  // whatever that path writes.
  const Answer chat = app_.call("ai_chat", {{"providerIds", {"groq"}},
                                            {"requestId", "r"},
                                            {"messages", {{{"role", "user"}, {"content", "hi"}}}},
                                            {"context", ""}});
  EXPECT_TRUE(chat.ok);
  // Saving the same key again with a line break goes through the replace path.
  EXPECT_EQ(answer_of(set_key("groq", key + "\n")), nullptr);
  app_.call("ai_clear_key", {{"providerId", "groq"}});

  std::string utf16;
  // Each key byte is followed by a zero byte, which is the little-endian UTF-16 form of ASCII
  // text.
  for (char c : key) utf16 += std::string{c, '\0'};
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // A file written now, which the scan must read: it shows the scan sees what this test wrote.
  const std::string canary = "canary " + random_key(16);
  const std::filesystem::path canary_file = std::filesystem::path(home) / "key-scan-canary";
  { std::ofstream(canary_file) << canary; }
  const std::filesystem::path source = QUORVELLA_SOURCE_DIR, binary = QUORVELLA_BINARY_DIR;
  const std::vector<std::filesystem::path> roots = {source, binary, home};
  // Folders no step of this test writes to: dependencies, history and the other build trees.
  auto skipped = [&](const std::filesystem::path& dir) {
    const std::string name = dir.filename().string();
    // Build trees directly beside the source folder are skipped by name, except the one this test
    // runs from.
    return name == "node_modules" || name == ".git" ||
           (dir.parent_path() == source && name.starts_with("build") && dir != binary);
  };
  bool canary_read = false;
  for (const auto& root : roots) {
    std::error_code ec;
    auto it = std::filesystem::recursive_directory_iterator(
        root, std::filesystem::directory_options::skip_permission_denied, ec);
    // The error-code overloads keep unreadable or vanished entries from throwing during the walk.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && skipped(it->path())) {
        // Moves past a skipped folder without descending into it.
        it.disable_recursion_pending();
        continue;
      }
      // Only regular files of at most 64 MiB written since `began` are read, which keeps the walk
      // over HOME and both trees short.
      if (!it->is_regular_file(ec) || it->file_size(ec) > (64u << 20) || it->last_write_time(ec) < began) continue;
      const std::string bytes = whole_file(it->path());
      canary_read = canary_read || bytes == canary;
      EXPECT_EQ(bytes.find(key), std::string::npos) << it->path();
      EXPECT_EQ(bytes.find(utf16), std::string::npos) << it->path();
    }
  }
  // If no file equalled the canary, the scan never reached files this test wrote under HOME, and a
  // pass on the key checks would prove nothing.
  EXPECT_TRUE(canary_read);
  std::filesystem::remove(canary_file);
}
}  // namespace
}  // namespace qv::test
