// ai_chat and ai_cancel against scripted fakes, with keys in a real Secret Service.
#include <gtest/gtest.h>

#include <future>

#include "ai/ai_providers.hpp"
#include "ai/ai_state.hpp"
#include "ai/chat_request.hpp"
#include "ai_test_app.hpp"

namespace qv::test {
namespace {
// Chat and model-list paths the fakes answer on: Gemini and Groq each use their own prefix, while
// Mistral and SambaNova share the /v1 paths.
const std::string gemini_chat = "/v1beta/openai/chat/completions";
const std::string groq_chat = "/openai/v1/chat/completions";
const std::string groq_models = "/openai/v1/models";
const std::string v1_chat = "/v1/chat/completions";
const std::string v1_models = "/v1/models";

// A one-message conversation in the message shape ai_chat takes.
json user_says(const std::string& text) { return json::array({{{"role", "user"}, {"content", text}}}); }

json chat_args(const std::vector<std::string>& ids, const std::string& id, const json& messages,
               const std::string& context) {
  return {{"providerIds", ids}, {"requestId", id}, {"messages", messages}, {"context", context}};
}

class Chat : public AiTest {
 protected:
  // The answer: null, or the error text.
  json chat(const std::vector<std::string>& ids, const std::string& id = "r1", const json& messages = user_says("hi"),
            const std::string& context = "") {
    // Waits up to 60 s for ai_chat and maps success to null, so each case compares the answer with
    // either null or the expected error text.
    const Answer a = app_.call("ai_chat", chat_args(ids, id, messages, context), std::chrono::seconds(60));
    return a.ok ? json(nullptr) : a.value;
  }
  // ai_cancel answers null even for an id that is not running, as the ghost case shows.
  void cancel(const std::string& id) { EXPECT_EQ(app_.call("ai_cancel", {{"requestId", id}}).value, nullptr); }
  // A usable service: a key and a fake.
  FakeService& usable(const std::string& id, const json& routes) {
    // The key is stored before the fake starts, and serve replaces any earlier fake for the id, so
    // loops can call this once per case.
    give_key(id);
    return serve(id, routes);
  }
};

// Keys are written in alphabetical order to match the recorded payload's dump, which lists object
// keys sorted. fallback_event always uses the id r1.
std::string chunk_event(const std::string& delta, const std::string& provider, const std::string& id = "r1") {
  return "ai-chunk " + json{{"delta", delta}, {"id", id}, {"provider", provider}}.dump();
}
std::string wait_event(int seconds, const std::string& provider, const std::string& id = "r1") {
  return "ai-wait " + json{{"id", id}, {"provider", provider}, {"seconds", seconds}}.dump();
}
std::string fallback_event(const std::string& from, const std::string& to, const std::string& reason) {
  return "ai-fallback " + json{{"from", from}, {"id", "r1"}, {"reason", reason}, {"to", to}}.dump();
}

TEST_F(Chat, SendsTheRequestBodyAndStreamsEachDelta) {
  // The model list offers one id, which becomes the model in the request body. The second delta
  // holds a non-ASCII character that must arrive intact.
  FakeService& groq = usable("groq", {{groq_models, {status_response(200, {}, R"({"data":[{"id":"openai/gpt-oss-120b"}]})")}},
                                      {groq_chat, {stream_response({"Hel", "lo \u00e9", "!"})}}});
  json messages = json::array({{{"role", "system"}, {"content", "from the page"}}});
  // Twenty-six messages in all: the page's system message, m0 to m23 each with an extra field, and
  // a final user message with two extra keys.
  for (int i = 0; i < 24; ++i)
    messages.push_back({{"role", i % 2 ? "assistant" : "user"}, {"content", "m" + std::to_string(i)}, {"via", "x"}});
  messages.push_back({{"role", "user"}, {"content", "last"}, {"z", 1}, {"a", 2}});
  // Longer than the 12000 characters of context the request keeps, as the length check at the end
  // shows.
  const std::string context(50000, 'c');

  EXPECT_EQ(chat({"groq"}, "r1", messages, context), nullptr);
  EXPECT_EQ(ai_events(), (std::vector<std::string>{chunk_event("Hel", "Groq"), chunk_event("lo \u00e9", "Groq"),
                                                   chunk_event("!", "Groq")}));
  const auto posts = requests_to(groq, groq_chat);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["method"], "POST");
  EXPECT_EQ(posts[0]["content_type"], "application/json");
  EXPECT_TRUE(posts[0]["authorization"] == "Bearer " + keys_["groq"]);
  std::vector<json> last20;
  // Only the last 20 messages are sent. With 26 messages this starts at index 6, which is m5, so
  // the page's system message and m0 to m4 are dropped.
  for (std::size_t i = messages.size() - 20; i < messages.size(); ++i) last20.push_back(messages[i]);
  const auto& groq_record = **find_provider("groq");
  // The exact body must equal what chat_request builds from the chosen model, the full context and
  // the last 20 messages.
  EXPECT_EQ(posts[0]["body"], chat_request(groq_record, "openai/gpt-oss-120b", context, last20).dump());
  const json body = json::parse(posts[0]["body"].get<std::string>());
  // One system message built by the service plus the 20 kept ones.
  EXPECT_EQ(body["messages"].size(), 21u);
  EXPECT_EQ(body["messages"][1]["content"], "m5");
  // Extra keys of a message survive, and the dump lists them sorted.
  EXPECT_EQ(body["messages"][20].dump(), R"({"a":2,"content":"last","role":"user","z":1})");
  // The system message is SYSTEM_PROMPT, a context heading and 12000 characters of the context.
  EXPECT_EQ(body["messages"][0]["content"].get<std::string>().size(),
            std::string(SYSTEM_PROMPT).size() + std::string("\n\n# Quorvella context\n").size() + 12000);
}

TEST_F(Chat, RefusesBeforeAnyServiceWithNothingToSendOrNoUsableKey) {
  FakeService& groq = usable("groq", {{groq_chat, {stream_response({"x"})}}});
  const json assistant_last = json::array({{{"role", "user"}, {"content", "q"}}, {{"role", "assistant"}, {"content", "a"}}});
  const json no_text = json::array({{{"role", "user"}, {"content", json::array()}}, {{"role", "user"}}});
  // Each case fails before any request is made. A conversation ending with an assistant message,
  // messages without text content, or no messages all give "Nothing to send.". Ids with no stored
  // key, unknown ids, or ids in the wrong letter case give the key message.
  struct Case {
    std::vector<std::string> ids;
    json messages;
    std::string answer;
  } cases[] = {
      {{"groq"}, assistant_last, "Nothing to send."},
      {{"groq"}, no_text, "Nothing to send."},
      {{"groq"}, json::array(), "Nothing to send."},
      {{}, user_says("hi"), "No free AI keys saved. Add one to continue."},
      {{"gemini", "mistral"}, user_says("hi"), "No free AI keys saved. Add one to continue."},
      {{"Groq", "openai"}, user_says("hi"), "No free AI keys saved. Add one to continue."},
  };
  for (const auto& c : cases) EXPECT_EQ(chat(c.ids, "r1", c.messages), c.answer);
  EXPECT_TRUE(groq.received().empty());
  EXPECT_TRUE(ai_events().empty());
  // A non-string id is rejected while the arguments are read, with the deserializer's own message.
  const Answer bad = app_.call("ai_chat", {{"providerIds", {"groq", 5}}, {"requestId", "r"}, {"messages", json::array()},
                                           {"context", ""}});
  EXPECT_EQ(bad.value, "invalid args `providerIds` for command `ai_chat`: invalid type: integer `5`, expected a string");
}

TEST_F(Chat, AsksEachServiceOnceInTheGivenOrder) {
  FakeService& groq = usable("groq", {{groq_chat, {status_response(500)}}});
  FakeService& mistral = usable("mistral", {{v1_chat, {stream_response({"hi"})}}});
  // Gemini has no key and is skipped without an event, and the second groq and the unknown id are
  // dropped. So Groq is asked once, its 500 triggers one fallback event, and Mistral answers.
  EXPECT_EQ(chat({"groq", "gemini", "groq", "nosuch", "mistral"}), nullptr);
  EXPECT_EQ(requests_to(groq, groq_chat).size(), 1u);
  EXPECT_EQ(requests_to(mistral, v1_chat).size(), 1u);
  EXPECT_EQ(ai_events(), (std::vector<std::string>{fallback_event("Groq", "Mistral", "Groq had a problem answering."),
                                                   chunk_event("hi", "Mistral")}));
}

TEST_F(Chat, SkipsLinesThatCarryNoText) {
  // Only the A, B and Z deltas carry text. The comment and event lines, the broken JSON, a payload
  // without choices and an empty content yield nothing. A data: field with no blank and a CRLF
  // ending still parse, a line split across chunks is joined, and a final line without a line feed
  // is still read.
  const json chunks = json::array({
      {{"data", ": keep-alive\r\n\r\nevent: message\n"}},
      {{"data", "data: {broken\ndata: {\"id\":1}\ndata: {\"choices\":[]}\n"}},
      {{"data", "data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\n"}},
      {{"data", "data:{\"choices\":[{\"delta\":{\"content\":\"A\"}}]}\r\n"}},
      {{"data", "data: {\"choices\":[{\"delta\":{\"content\":\"B"}},  // one line split across two chunks
      {{"data", "\"}}]}\n\ndata: {\"choices\":[{\"delta\":{\"content\":\"Z\"}}]}"}},  // last line without a feed
  });
  usable("mistral", {{v1_chat, {{{"status", 200}, {"chunks", chunks}}}}});
  EXPECT_EQ(chat({"mistral"}), nullptr);
  EXPECT_EQ(ai_events(), (std::vector<std::string>{chunk_event("A", "Mistral"), chunk_event("B", "Mistral"),
                                                   chunk_event("Z", "Mistral")}));
}

TEST_F(Chat, WaitsComeFromRetryAfterOrTheBackOff) {
  const std::string limited = "Groq's free tier is rate-limiting you.";
  // Groq is the only service, so it is also the last and gets the full back-off: waits of 4, 8, 16
  // and 20 s, after which the fifth 429 ends the run. A retry-after of 0 becomes 1, and 30 is
  // capped at 20 in either letter case. A date falls back to the back-off's 4, while +3 is taken
  // as 3. A 500 or a 401 ends the run at once.
  struct Case {
    const char* name;
    json responses;
    std::vector<int> waits;
    json answer;
  } cases[] = {
      {"back-off until the fifth 429", {status_response(429)}, {4, 8, 16, 20}, limited},
      {"detail in the last reason", {status_response(429, {}, R"({"error":{"message":"slow down"}})")},
       {4, 8, 16, 20}, limited + " (slow down)"},
      {"retry-after 0 waits 1", {status_response(429, {{"retry-after", "0"}}), stream_response({"ok"})}, {1}, nullptr},
      {"retry-after 30 on the last service waits 20",
       {status_response(503, {{"Retry-After", "30"}}), stream_response({"ok"})}, {20}, nullptr},
      {"a date is ignored", {status_response(502, {{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}),
                             status_response(504, {{"retry-after", "+3"}}), stream_response({"ok"})},
       {4, 3}, nullptr},
      {"500 is not retried", {status_response(500), stream_response({"ok"})}, {}, "Groq had a problem answering."},
      {"401 is not retried", {status_response(401)}, {}, "Groq rejected your API key."},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh fake and key. Events accumulate across cases, so only those after
    // before are counted.
    FakeService& groq = usable("groq", {{groq_chat, c.responses}});
    const std::size_t before = ai_events().size();
    EXPECT_EQ(chat({"groq"}), c.answer) << c.name;
    std::vector<std::string> waits;
    for (std::size_t i = before; i < ai_events().size(); ++i)
      if (ai_events()[i].starts_with("ai-wait")) waits.push_back(ai_events()[i]);
    std::vector<std::string> expected;
    for (int w : c.waits) expected.push_back(wait_event(w, "Groq"));
    EXPECT_EQ(waits, expected) << c.name;
    // Every wait is followed by one more request, so a run with n waits sends n + 1.
    EXPECT_EQ(requests_to(groq, groq_chat).size(), c.waits.size() + 1) << c.name;
  }
}

TEST_F(Chat, FallsBackFromServiceToServiceAndListsEveryReason) {
  // A retry-after of 30 on a service that is not the last gives an immediate fallback with no
  // wait. Groq, as the last service, goes through the whole back-off: 4 waits plus 1 gives 5
  // requests. When every service fails, the answer lists each reason as a bullet, in order.
  usable("gemini", {{gemini_chat, {status_response(429, {{"retry-after", "30"}})}}});
  FakeService& groq = usable("groq", {{groq_chat, {status_response(503)}}});
  EXPECT_EQ(chat({"gemini", "groq"}),
            "None of your free AI models could answer right now:\n\u2022 Gemini's free tier is rate-limiting you.\n"
            "\u2022 Groq is overloaded right now.");
  EXPECT_EQ(ai_events(),
            (std::vector<std::string>{fallback_event("Gemini", "Groq", "Gemini's free tier is rate-limiting you."),
                                      wait_event(4, "Groq"), wait_event(8, "Groq"), wait_event(16, "Groq"),
                                      wait_event(20, "Groq")}));
  EXPECT_EQ(requests_to(groq, groq_chat).size(), 5u);
}

TEST_F(Chat, AServiceBeforeTheLastIsRetriedOnceWithinFourSeconds) {
  // Gemini's 503 without a retry-after gets one 4 s wait and a second try, and its detail comes
  // from a JSON array body. Mistral's 400 is not retried, and the escaped quotes in its message
  // arrive unescaped.
  FakeService& gemini = usable("gemini", {{gemini_chat, {status_response(503), status_response(503, {}, R"([{"message":"busy"}])")}}});
  usable("mistral", {{v1_chat, {status_response(400, {}, R"({"error":{"message":"bad \"model\""}})")}}});
  usable("groq", {{groq_chat, {stream_response({"fine"})}}});
  EXPECT_EQ(chat({"gemini", "mistral", "groq"}), nullptr);
  EXPECT_EQ(requests_to(gemini, gemini_chat).size(), 2u);
  EXPECT_EQ(ai_events(),
            (std::vector<std::string>{
                wait_event(4, "Gemini"), fallback_event("Gemini", "Mistral", "Gemini is overloaded right now. (busy)"),
                fallback_event("Mistral", "Groq", "Mistral had a problem answering. (bad \"model\")"),
                chunk_event("fine", "Groq")}));
}

TEST_F(Chat, AnEmptyReplyFallsBackButADropAfterTextEndsTheRun) {
  // A stream that ends with no text counts as a failure and moves on. But once Groq has emitted
  // text, a drop returns an error at once and Mistral is never asked.
  usable("gemini", {{gemini_chat, {stream_response({})}}});
  json dropped = stream_response({"partial"}, false);
  dropped["drop"] = true;
  usable("groq", {{groq_chat, {dropped}}});
  FakeService& mistral = usable("mistral", {{v1_chat, {stream_response({"never"})}}});
  EXPECT_EQ(chat({"gemini", "groq", "mistral"}), "The connection to Groq dropped mid-reply.");
  EXPECT_EQ(ai_events(), (std::vector<std::string>{fallback_event("Gemini", "Groq", "Gemini returned an empty reply."),
                                                   chunk_event("partial", "Groq")}));
  EXPECT_TRUE(mistral.received().empty());
}

TEST_F(Chat, BrokenStreamsFailTheService) {
  // A one-second time-out, against which the cases below are measured.
  settings().chat_timeout = std::chrono::seconds(1);
  const std::string gemini_dropped = "The connection to Gemini dropped mid-reply.";
  json invalid_utf8 = {{"status", 200}, {"chunks", {{{"hex", "646174613a2022ff220a"}}}}};
  json stalled_mid_stream = stream_response({"a"}, false);
  stalled_mid_stream["stall_end"] = 3;
  // Four chunks 0.6 s apart take 2.4 s in all, longer than the time-out. Each gap is shorter,
  // though, so the reply succeeds.
  json slow_but_steady = {{"status", 200}, {"chunks", json::array()}};
  for (const char* piece : {"s", "l", "o", "w"})
    slow_but_steady["chunks"].push_back({{"data", delta_line(piece).get<std::string>()}, {"delay", 0.6}});
  // A stall before the head counts as unreachable, whereas bad bytes or a stall after text has
  // arrived count as a dropped reply.
  struct Case {
    const char* name;
    json response;
    json answer;
  } cases[] = {
      {"a line that is not UTF-8", invalid_utf8, gemini_dropped},
      {"a stall before the head", {{"status", 200}, {"stall_head", 3}}, "Couldn't reach Gemini. Check your internet connection."},
      {"a stall after some text", stalled_mid_stream, gemini_dropped},
      {"a stream longer than the time-out that keeps delivering", slow_but_steady, nullptr},
  };
  for (const auto& c : cases) {
    usable("gemini", {{gemini_chat, {c.response}}});
    EXPECT_EQ(chat({"gemini"}), c.answer) << c.name;
  }
}

// An error body and one line of a reply are read only up to a fixed size, with a clear error past it.
TEST_F(Chat, AnErrorBodyAndOneReplyLineAreCapped) {
  // 60 KiB of message text stays under the 64 KiB cap on an error body, so its detail is kept in
  // full. The 200 KiB body is cut off with the size note.
  const std::string long_message = R"({"error":{"message":")" + std::string(60 * 1024, 'm') + R"("}})";
  // Over 2 MiB on one line, past the 1 MiB line cap whether or not it ends with a line feed.
  const std::string huge_line = "data: " + std::string(2 * 1024 * 1024, 'x') + "\n";
  struct Case {
    const char* name;
    json response;
    std::string answer;
  } cases[] = {
      {"an error body past 64 KiB", status_response(400, {}, std::string(200 * 1024, 'e')),
       "Gemini had a problem answering. (the answer runs past 65536 bytes)"},
      {"an error body within it", status_response(400, {}, long_message),
       "Gemini had a problem answering. (" + std::string(60 * 1024, 'm') + ")"},
      {"a reply line past 1 MiB", {{"status", 200}, {"chunks", {{{"data", huge_line}}}}},
       "Gemini sent a line longer than 1 MiB, so the reply was stopped."},
      {"a reply line past 1 MiB without a line feed", {{"status", 200}, {"chunks", {{{"data", huge_line.substr(0, huge_line.size() - 1)}}}}},
       "Gemini sent a line longer than 1 MiB, so the reply was stopped."},
  };
  for (const auto& c : cases) {
    usable("gemini", {{gemini_chat, {c.response}}});
    EXPECT_EQ(chat({"gemini"}), c.answer) << c.name;
  }
}

TEST_F(Chat, PicksTheModelFromTheListOnceAndKeepsIt) {
  // The list starts with other ids and holds an entry without an id, yet openai/gpt-oss-120b is
  // chosen, so the pick is not simply the first entry.
  FakeService& groq = usable("groq", {{groq_models, {status_response(200, {}, R"({"data":[{"id":"whisper-large-v3"},
      {"id":"llama-3.3-70b-versatile"},{"object":"model"},{"id":"openai/gpt-oss-120b"}]})")}},
                                      {groq_chat, {stream_response({"a"})}}});
  // Only the first models response, the 500, is ever served. SambaNova then uses gpt-oss-120b
  // rather than any listed id.
  FakeService& samba = usable("sambanova", {{v1_models, {status_response(500), status_response(200, {}, R"({"data":[{"id":"deepseek-v3"}]})")}},
                                            {v1_chat, {stream_response({"b"})}}});
  FakeService& mistral = usable("mistral", {{v1_chat, {stream_response({"c"})}}});
  auto model_of = [](const json& request) { return json::parse(request["body"].get<std::string>())["model"]; };
  // Two rounds show the choice is kept: each service's model list is fetched at most once, and
  // Mistral uses its model without any list.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(chat({"groq"}), nullptr);
    EXPECT_EQ(chat({"sambanova"}), nullptr);
    EXPECT_EQ(chat({"mistral"}), nullptr);
  }
  for (const auto& r : requests_to(groq, groq_chat)) EXPECT_EQ(model_of(r), "openai/gpt-oss-120b");
  for (const auto& r : requests_to(samba, v1_chat)) EXPECT_EQ(model_of(r), "gpt-oss-120b");
  for (const auto& r : requests_to(mistral, v1_chat)) EXPECT_EQ(model_of(r), "mistral-small-latest");
  ASSERT_EQ(requests_to(groq, groq_models).size(), 1u);
  EXPECT_TRUE(requests_to(groq, groq_models)[0]["authorization"] == "Bearer " + keys_["groq"]);
  EXPECT_EQ(requests_to(samba, v1_models).size(), 1u);
  EXPECT_TRUE(requests_to(mistral, v1_models).empty());
}

TEST_F(Chat, CancelDuringAWaitOrAStreamEndsTheRunWithoutFurtherEvents) {
  // A retry-after of 20 on the only service. The test cancels once the wait event appears.
  usable("groq", {{groq_chat, {status_response(429, {{"retry-after", "20"}})}}});
  settings().wait_tick = std::chrono::milliseconds(50);  // the wait takes 4 s unless cancelled
  auto waiting = std::async(std::launch::async, [&] { return chat({"groq"}, "w"); });
  ASSERT_TRUE(app_.wait_for([](const auto& events) { return !events.empty(); }));
  cancel("w");
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  // A cancelled run answers null, not an error, and emits nothing after the wait event.
  EXPECT_EQ(waiting.get(), nullptr);
  EXPECT_EQ(ai_events(), (std::vector<std::string>{wait_event(20, "Groq", "w")}));

  json slow = {{"status", 200}, {"chunks", json::array()}};
  // Twenty deltas 0.1 s apart; cancelling after two events stops the stream before all of them
  // arrive.
  for (int i = 0; i < 20; ++i) slow["chunks"].push_back({{"data", delta_line("x").get<std::string>()}, {"delay", 0.1}});
  usable("mistral", {{v1_chat, {slow}}});
  auto streaming = std::async(std::launch::async, [&] { return chat({"mistral"}, "s"); });
  ASSERT_TRUE(app_.wait_for([](const auto& events) { return events.size() >= 2; }));
  cancel("s");
  EXPECT_EQ(streaming.get(), nullptr);
  const std::size_t seen = ai_events().size();
  // Fewer than the one earlier wait event plus all 20 chunks.
  EXPECT_LT(seen, 1u + 20u);
  // No event may arrive after the cancel has returned, even 300 ms later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ai_events().size(), seen);

  // A cancel for an id that is not running stays, so a later run of that id stops at its first line.
  cancel("ghost");
  EXPECT_TRUE(ai_state(app_.app()).cancelled.contains("ghost"));
  usable("gemini", {{gemini_chat, {stream_response({"never"})}}});
  EXPECT_EQ(chat({"gemini"}, "ghost"), nullptr);
  EXPECT_EQ(ai_events().size(), seen);
  // The run consumed the stored cancel, so the id can be used again.
  EXPECT_FALSE(ai_state(app_.app()).cancelled.contains("ghost"));
}

TEST_F(Chat, TwoChatsRunAtOnce) {
  // Gemini holds back its head for 2 s, and Mistral must finish well under that, so one chat does
  // not block another.
  usable("gemini", {{gemini_chat, {{{"status", 200}, {"stall_head", 2}, {"chunks", sse_chunks({"slow"})}}}}});
  usable("mistral", {{v1_chat, {stream_response({"quick"})}}});
  const auto start = std::chrono::steady_clock::now();
  auto slow = std::async(std::launch::async, [&] { return chat({"gemini"}, "a"); });
  EXPECT_EQ(chat({"mistral"}, "b"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(slow.get(), nullptr);
  // Mistral's chunk comes first because Gemini's arrives only after the stall.
  EXPECT_EQ(ai_events(), (std::vector<std::string>{chunk_event("quick", "Mistral", "b"), chunk_event("slow", "Gemini", "a")}));
}

// On the real clock: the first wait lasts four seconds, and a cancel ends a wait within a tick.
TEST_F(Chat, RealClockWaitAndCancel) {
  settings().wait_tick = std::chrono::milliseconds(250);
  FakeService& groq = usable("groq", {{groq_chat, {status_response(429), stream_response({"ok"})}}});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(chat({"groq"}), nullptr);
  const auto waited = std::chrono::steady_clock::now() - start;
  // A 429 without retry-after on the only service waits the first back-off step, 4 s, with up to 2
  // s of slack.
  EXPECT_GE(waited, std::chrono::seconds(4));
  EXPECT_LT(waited, std::chrono::seconds(6));
  EXPECT_EQ(requests_to(groq, groq_chat).size(), 2u);

  usable("mistral", {{v1_chat, {status_response(503)}}});
  auto waiting = std::async(std::launch::async, [&] { return chat({"mistral"}, "c"); });
  // Waiting for the ai-wait event and then 600 ms more makes the cancel land in the middle of
  // Mistral's 4 s wait.
  ASSERT_TRUE(app_.wait_for([](const auto& events) { return !events.empty() && events.back().name == "ai-wait"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  start = std::chrono::steady_clock::now();
  cancel("c");
  EXPECT_EQ(waiting.get(), nullptr);
  // With a 250 ms tick, the cancel must take effect within 500 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(ai_events().back(), wait_event(4, "Mistral", "c"));
}
}  // namespace
}  // namespace qv::test
