// Rules of the assistant that need no network and no keyring.
#include <gtest/gtest.h>

#include "ai/ai_settings.hpp"
#include "ai/chat_request.hpp"
#include "ai/failure_reasons.hpp"
#include "ai/model_choice.hpp"
#include "ai/stream_lines.hpp"

namespace qv {
namespace {
// Dereferences the lookup unchecked, so only ids known to be in the table may be passed.
const AiProvider& provider(const std::string& id) { return **find_provider(id); }

// Lookup is exact: a different case, a trailing space, an empty id and an unlisted one all fail
// with the same message.
TEST(AiProviders, TableHasSixServicesAndFindsByExactId) {
  ASSERT_EQ(ai_providers().size(), 6u);
  EXPECT_EQ(provider("gemini").credential_service, "app.quorvella.gemini");
  // With default settings, the URLs are the services' own endpoints.
  EXPECT_EQ(chat_url({}, provider("groq")), "https://api.groq.com/openai/v1/chat/completions");
  EXPECT_EQ(check_url({}, provider("openrouter")), "https://openrouter.ai/api/v1/key");
  for (const char* id : {"Groq", "groq ", "", "openai"})
    EXPECT_EQ(find_provider(id).error(), "Unknown AI provider.") << id;
}

// Loopback hosts (127.x.y.z, localhost, [::1]) over http or https, with an optional port, replace
// the base, and the service's path is kept (groq /openai/v1, mistral /v1). Refused: other hosts,
// look-alike domains, a base with a path, other schemes, userinfo, octet 256, an empty port,
// unknown providers.
TEST(AiSettings, OnlyLoopbackBaseUrlsOverrideAService) {
  struct Case {
    const char* id;
    const char* url;
    const char* chat_url;  // null: refused
  } cases[] = {
      {"groq", "https://127.0.0.1:8443", "https://127.0.0.1:8443/openai/v1/chat/completions"},
      {"groq", "http://127.0.0.5:80/", "http://127.0.0.5:80/openai/v1/chat/completions"},
      {"mistral", "http://localhost:9", "http://localhost:9/v1/chat/completions"},
      {"mistral", "https://[::1]:443", "https://[::1]:443/v1/chat/completions"},
      {"groq", "https://api.groq.com", nullptr},
      {"groq", "https://127.0.0.1.example.com", nullptr},
      {"groq", "https://127.0.0.1:8443/v1", nullptr},
      {"groq", "ftp://127.0.0.1", nullptr},
      {"groq", "https://10.0.0.1", nullptr},
      {"groq", "https://user@127.0.0.1", nullptr},
      {"groq", "https://127.0.0.256", nullptr},
      {"groq", "https://127.0.0.1:", nullptr},
      {"nosuch", "https://127.0.0.1", nullptr},
  };
  for (const auto& c : cases) {
    AiSettings settings;
    // A refused override must leave base_overrides empty.
    const auto overridden = override_service_base(settings, c.id, c.url);
    if (!c.chat_url) {
      EXPECT_FALSE(overridden) << c.url;
      EXPECT_TRUE(settings.base_overrides.empty()) << c.url;
      continue;
    }
    EXPECT_TRUE(overridden) << c.url;
    EXPECT_EQ(chat_url(settings, provider(c.id)), c.chat_url);
  }
}

// Unsigned decimal with an optional plus: the largest uint64 passes and one more overflows to
// nothing; an empty value, a lone sign, negatives, fractions, leading spaces and the date form
// give nothing.
TEST(FailureReasons, RetryAfterHintsTakeOnlyWholeSeconds) {
  struct Case {
    const char* value;
    std::optional<std::uint64_t> seconds;
  } cases[] = {{"30", 30},
               {"+7", 7},
               {"0", 0},
               {"18446744073709551615", 18446744073709551615ull},
               {"18446744073709551616", std::nullopt},
               {"", std::nullopt},
               {"+", std::nullopt},
               {"-1", std::nullopt},
               {"1.5", std::nullopt},
               {" 5", std::nullopt},
               {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(retry_after_seconds(c.value), c.seconds) << c.value;
}

// Priority is the top-level message, then error.message, then detail, and an array uses its first
// element. An empty message counts as none, a non-string message falls through to detail, and a
// flat string error, non-JSON, an empty array or an empty body give nothing.
TEST(FailureReasons, DetailComesFromTheBodysMessageFields) {
  struct Case {
    const char* body;
    std::optional<std::string> detail;
  } cases[] = {{R"({"message":"top"})", "top"},
               {R"({"error":{"message":"nested"}})", "nested"},
               {R"({"detail":"d"})", "d"},
               {R"({"message":"m","error":{"message":"n"},"detail":"d"})", "m"},
               {R"([{"error":{"message":"first"}},{"message":"second"}])", "first"},
               {R"({"message":""})", std::nullopt},
               {R"({"message":5,"detail":"d"})", "d"},
               {R"({"error":"flat"})", std::nullopt},
               {"not json", std::nullopt},
               {"[]", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(error_detail(c.body), c.detail) << c.body;
}

// 401 and 403 mean the key, 413 and 422 the size, 429 the rate limit, 502 to 504 overload, and
// other statuses a general problem; a detail is appended in parentheses.
TEST(FailureReasons, ReasonPerStatusAndTheBulletList) {
  struct Case {
    long status;
    const char* reason;
  } cases[] = {{401, "Groq rejected your API key."},          {403, "Groq rejected your API key."},
               {413, "That message was too big for Groq."},   {422, "That message was too big for Groq."},
               {429, "Groq's free tier is rate-limiting you."}, {502, "Groq is overloaded right now."},
               {503, "Groq is overloaded right now."},        {504, "Groq is overloaded right now."},
               {400, "Groq had a problem answering."},        {500, "Groq had a problem answering."}};
  for (const auto& c : cases) EXPECT_EQ(status_reason("Groq", c.status, std::nullopt), c.reason) << c.status;
  EXPECT_EQ(status_reason("Groq", 400, "bad model"), "Groq had a problem answering. (bad model)");
  // Each reason becomes a bullet line, and a newline inside one reason turns into a space.
  EXPECT_EQ(bullet_reasons({"one\ntwo", "three"}), "\u2022 one two\n\u2022 three");
}

// These cases expect a preferred name to beat list order and models such as guard, whisper,
// safeguard or embedding ones never to be chosen. The provider's default comes back when nothing
// fits or nothing is listed, and gemini returns its own model whatever is listed.
TEST(ModelChoice, PreferredOrderOutranksListOrderAndExcludedWordsNeverWin) {
  struct Case {
    const char* provider;
    std::vector<std::string> listed;
    const char* model;
  } cases[] = {
      {"groq", {"whisper-large-v3", "llama-3.3-70b-versatile", "openai/gpt-oss-120b"}, "openai/gpt-oss-120b"},
      {"groq", {"meta-llama/Llama-Guard-4-12B", "Qwen/qwen3-32b"}, "Qwen/qwen3-32b"},
      {"groq", {"GPT-OSS-120B-Fast"}, "GPT-OSS-120B-Fast"},
      {"groq", {"gpt-oss-120b-safeguard", "text-embed-3"}, "openai/gpt-oss-120b"},
      {"groq", {}, "openai/gpt-oss-120b"},
      {"nvidia", {"x/llama-3.1-8b-instruct", "meta/llama-3.1-70b-instruct"}, "meta/llama-3.1-70b-instruct"},
      {"gemini", {"anything"}, "gemini-3.8-flash"},
  };
  // For example, nvidia picks meta/llama-3.1-70b-instruct even though x/llama-3.1-8b-instruct is
  // listed first.
  for (const auto& c : cases) EXPECT_EQ(pick_model(provider(c.provider), c.listed), c.model) << c.provider;
}

// Only lines starting "data:", with or without a space, count, and [DONE] may have trailing
// spaces. Invalid UTF-8 anywhere makes the line skip, as do empty or non-string content, a missing
// delta, bad JSON, comments, other fields and lines without the prefix.
TEST(StreamLines, DataLinesCarryDeltasAndEverythingElseIsSkipped) {
  using Kind = StreamLine::Kind;
  struct Case {
    const char* line;
    Kind kind;
    const char* delta;
  } cases[] = {
      {R"(data: {"choices":[{"delta":{"content":"Hi"}}]})", Kind::delta, "Hi"},
      {R"(data:{"choices":[{"delta":{"content":"tight"}}]})", Kind::delta, "tight"},
      {"data: [DONE]", Kind::done, ""},
      {"data:[DONE]  ", Kind::done, ""},
      {R"(data: {"choices":[]})", Kind::skip, ""},
      {R"(data: {"id":"x"})", Kind::skip, ""},
      {R"(data: {"choices":[{"delta":{"content":""}}]})", Kind::skip, ""},
      {R"(data: {"choices":[{"delta":{"role":"assistant"}}]})", Kind::skip, ""},
      {R"(data: {"choices":[{"delta":{"content":5}}]})", Kind::skip, ""},
      {"data: {not json", Kind::skip, ""},
      {"data: \xF0", Kind::skip, ""},
      {"data:[DONE]\xE2\x80", Kind::skip, ""},
      {"data: {\"choices\":[{\"delta\":{\"content\":\"\xFF\"}}]}", Kind::skip, ""},
      {"data:", Kind::skip, ""},
      {": keep-alive", Kind::skip, ""},
      {"event: message", Kind::skip, ""},
      {"", Kind::skip, ""},
      {R"({"choices":[{"delta":{"content":"bare"}}]})", Kind::skip, ""},
  };
  for (const auto& c : cases) {
    const StreamLine read = read_stream_line(c.line);
    EXPECT_EQ(read.kind, c.kind) << c.line;
    EXPECT_EQ(read.delta, c.delta) << c.line;
  }
}

// System entries, non-string or missing content and non-objects are dropped, while extra fields
// like "via" stay: 1 assistant entry plus 24 user entries makes 25. The last 20 run from m4 to
// m23, and asking for 30 returns all 25.
TEST(ChatRequest, HistoryKeepsChatShapedEntriesAndTheLastTwenty) {
  json messages = json::array({{{"role", "system"}, {"content", "drop me"}},
                               {{"role", "user"}, {"content", 5}},
                               {{"role", "user"}},
                               "text",
                               {{"role", "assistant"}, {"content", "kept"}, {"via", "Groq"}}});
  for (int i = 0; i < 24; ++i) messages.push_back({{"role", "user"}, {"content", "m" + std::to_string(i)}});
  const auto kept = chat_messages_of(messages);
  ASSERT_EQ(kept.size(), 25u);
  EXPECT_EQ(kept.front()["via"], "Groq");
  const auto last = last_entries(kept, 20);
  ASSERT_EQ(last.size(), 20u);
  EXPECT_EQ(last.front()["content"], "m4");
  EXPECT_EQ(last.back()["content"], "m23");
  EXPECT_EQ(last_entries(kept, 30).size(), 25u);
}

// The dump's member order is alphabetical, from the json object's sorted keys. Context is cut to
// 12000 characters for groq but kept whole (50000) for gemini, and an empty context leaves the
// system prompt bare.
TEST(ChatRequest, BodyMembersAreInKeyOrderAndContextIsCutPerService) {
  const std::string context(50000, 'c');
  const std::vector<json> history = {{{"role", "user"}, {"content", "hi"}}};
  const json groq = chat_request(provider("groq"), "m1", context, history);
  EXPECT_EQ(groq.dump().substr(0, 30), R"({"max_tokens":2048,"messages":)");
  EXPECT_TRUE(groq.dump().ends_with(R"(],"model":"m1","stream":true,"temperature":0.4})"));
  const std::string groq_system = groq["messages"][0]["content"];
  EXPECT_EQ(groq_system, std::string(SYSTEM_PROMPT) + "\n\n# Quorvella context\n" + std::string(12000, 'c'));
  EXPECT_EQ(groq["messages"][0]["role"], "system");
  EXPECT_EQ(groq["messages"][1], history[0]);
  const json gemini = chat_request(provider("gemini"), "m", context, history);
  EXPECT_EQ(gemini["messages"][0]["content"], std::string(SYSTEM_PROMPT) + "\n\n# Quorvella context\n" + context);
  EXPECT_EQ(chat_request(provider("gemini"), "m", "", history)["messages"][0]["content"], SYSTEM_PROMPT);
  // The cut counts characters, not bytes.
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // 13000 two-byte characters (26000 bytes) are cut to exactly 12000 characters, so no character
  // is split.
  const std::string wide = chat_request(provider("groq"), "m", repeat("\u00e9", 13000), history)["messages"][0]["content"];
  EXPECT_TRUE(wide.ends_with("# Quorvella context\n" + repeat("\u00e9", 12000)));
}

// Four blank-line breaks mean five paragraphs; the search includes the prompt's em dash.
TEST(ChatRequest, SystemPromptHasFiveParagraphs) {
  const std::string prompt = SYSTEM_PROMPT;
  EXPECT_TRUE(prompt.starts_with("You are the Quorvella study assistant, running inside a student's coursework app.\n\n"));
  EXPECT_TRUE(prompt.ends_with("Be concise and friendly. Use Markdown."));
  std::size_t breaks = 0;
  for (std::size_t at = 0; (at = prompt.find("\n\n", at)) != std::string::npos; at += 2) ++breaks;
  EXPECT_EQ(breaks, 4u);
  EXPECT_NE(prompt.find("in this chat \u2014 writing"), std::string::npos);
  EXPECT_NE(prompt.find("etc.), or run commands."), std::string::npos);
}
}  // namespace
}  // namespace qv
