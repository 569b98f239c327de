/*
 * Runs one chat request across the chosen services in order, falling back to the next service when
 * one fails before sending any text. For each service, ChatRun streams one request, retries
 * rate-limit and gateway errors with capped waits, and emits each delta as an event. The shared
 * cancelled set is polled between waits and between lines.
 */
#include "ai/chat_run.hpp"

#include <algorithm>
#include <set>
#include <thread>

#include "ai/ai_state.hpp"
#include "ai/chat_request.hpp"
#include "ai/failure_reasons.hpp"
#include "ai/model_choice.hpp"
#include "ai/stream_lines.hpp"
#include "base/utf8.hpp"
#include "base/utf8_text.hpp"
#include "core/app.hpp"
#include "core/event_names.hpp"
#include "platform/linux/https_client.hpp"
#include "platform/linux/key_store.hpp"

namespace qv {
namespace {
// At most this many of the newest chat messages are sent.
constexpr std::size_t history_limit = 20;
constexpr std::uint64_t longest_wait_seconds = 20;
// A service that is not the last gives up rather than wait longer than this, so the next one is
// tried sooner.
constexpr std::uint64_t longest_wait_before_fallback = 4;
constexpr int ticks_per_second = 4;
// An error body is read only for its message; a reply's line carries one small chunk.
constexpr std::size_t max_error_body = 64 * 1024;
constexpr std::size_t max_stream_line = 1024 * 1024;

struct UsableService {
  const AiProvider* provider;
  std::string key;
};

struct AskResult {
  enum class Kind { success, cancelled, failure };
  Kind kind;
  std::string reason;
  // True once any delta was emitted; such a failure must not fall back to another service.
  bool sent_part = false;

  static AskResult success() { return {Kind::success, {}, true}; }
  static AskResult cancelled() { return {Kind::cancelled, {}, false}; }
  static AskResult failure(std::string reason, bool sent_part = false) {
    return {Kind::failure, std::move(reason), sent_part};
  }
};

// Only rate limiting and gateway errors are retried; any other status of 400 or more fails at
// once.
bool is_retryable(long status) { return status == 429 || status == 502 || status == 503 || status == 504; }

// Keeps the first occurrence of each id, drops unknown ids and services with no saved key, and
// preserves the caller's order.
std::vector<UsableService> usable_services(const std::vector<std::string>& ids) {
  std::vector<UsableService> usable;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!seen.insert(id).second) continue;
    auto found = find_provider(id);
    if (!found) continue;
    const AiProvider* provider = *found;
    if (auto key = saved_key(provider->credential_service)) usable.push_back({provider, std::move(*key)});
  }
  return usable;
}

class ChatRun {
 public:
  // id_ refers to the input's request id, so the ChatInput must outlive the ChatRun.
  ChatRun(App& app, const ChatInput& input) : app_(app), state_(ai_state(app)), id_(input.request_id) {}

  bool is_cancelled() { return state_.cancelled.contains(id_); }

  AskResult ask(const UsableService& service, bool is_last, const std::vector<json>& history,
              const std::string& context) {
    const AiProvider& p = *service.provider;
    auto made = http_client(state_.settings.chat_timeout, state_.settings.ca_file);
    if (!made) return AskResult::failure(made.error());
    const HttpsClient& client = *made;
    const std::string model = chat_model(state_, p, service.key);
    const HttpRequest request{chat_url(state_.settings, p), service.key,
                              chat_request(p, model, context, history).dump()};
    // The last service gets up to four retries, five attempts in all; earlier services get one
    // retry before falling back.
    const int retry_limit = is_last ? 4 : 1;
    for (int attempt = 0;; ++attempt) {
      auto response = client.send(request);
      if (!response) return AskResult::failure("Couldn't reach " + p.name + ". Check your internet connection.");
      const long status = response->status();
      if (status < 400) return stream(*response, p);

      const auto retry_after = response->header("retry-after");
      const auto hint = retry_after ? retry_after_seconds(*retry_after) : std::nullopt;
      const auto body = response->read_all(max_error_body);
      const auto detail = body ? error_detail(*body) : std::optional<std::string>(body.error());
      if (!is_retryable(status) || attempt >= retry_limit)
        return AskResult::failure(status_reason(p.name, status, detail));
      // Without a retry-after hint the wait doubles from 4 s: attempts 0 to 3 give 4, 8, 16 and
      // 32, the last clamped to 20; a hint of 0 becomes 1.
      std::uint64_t seconds = hint.value_or(std::uint64_t{4} << attempt);
      seconds = std::clamp<std::uint64_t>(seconds, 1, longest_wait_seconds);
      // For a service that is not the last, only attempt 0 can retry, and only when its wait is at
      // most four seconds; a retry-after of 10, for example, falls back at once.
      if (!is_last && seconds > longest_wait_before_fallback)
        return AskResult::failure(status_reason(p.name, status, detail));
      app_.emit(kAiWaitEvent, {{"id", id_}, {"provider", p.name}, {"seconds", seconds}});
      if (!wait(seconds)) return AskResult::cancelled();
    }
  }

 private:
  // Passes the wait in ticks; false when the request was cancelled during it.
  bool wait(std::uint64_t seconds) {
    // The cancelled set is checked before each tick, so a cancel is noticed within one tick.
    for (std::uint64_t tick = 0; tick < seconds * ticks_per_second; ++tick) {
      if (is_cancelled()) return false;
      std::this_thread::sleep_for(state_.settings.wait_tick);
    }
    return true;
  }

  AskResult stream(HttpResponse& response, const AiProvider& p) {
    const std::string dropped = "The connection to " + p.name + " dropped mid-reply.";
    BodyLines lines(response, max_stream_line);
    bool sent_part = false;
    std::string line;
    for (;;) {
      const BodyLines::Next next = lines.next(line);
      if (next == BodyLines::Next::end) break;
      if (next == BodyLines::Next::failed) return AskResult::failure(dropped, sent_part);
      if (next == BodyLines::Next::too_long)
        return AskResult::failure(p.name + " sent a line longer than 1 MiB, so the reply was stopped.", sent_part);
      // Checked on every line, so a cancel stops the stream without waiting for its end; text
      // already emitted stays emitted.
      if (is_cancelled()) return AskResult::cancelled();
      // Invalid UTF-8 is reported as a dropped connection, and no delta from that line is emitted.
      if (!is_valid_utf8(line)) return AskResult::failure(dropped, sent_part);
      const StreamLine read = read_stream_line(line);
      if (read.kind == StreamLine::Kind::done) break;
      if (read.kind == StreamLine::Kind::delta) {
        app_.emit(kAiChunkEvent, {{"delta", read.delta}, {"id", id_}, {"provider", p.name}});
        sent_part = true;
      }
    }
    if (sent_part) return AskResult::success();
    // A reply that ends with no delta counts as a failure, which still allows falling back.
    return AskResult::failure(p.name + " returned an empty reply.");
  }

  App& app_;
  AiState& state_;
  const std::string& id_;
};
}  // namespace

Outcome<void> run_chat(App& app, const ChatInput& input) {
  using Ran = Outcome<void>;
  const std::vector<json> kept = chat_messages_of(input.messages);
  // Fails unless the filtered history ends with a user message, since that is the message to be
  // answered.
  if (kept.empty() || kept.back()["role"] != "user") return Ran::fail("Nothing to send.");
  const std::vector<json> history = last_entries(kept, history_limit);

  const std::string no_keys = "No free AI keys saved. Add one to continue.";
  if (input.provider_ids.empty()) return Ran::fail(no_keys);
  const std::vector<UsableService> usable = usable_services(input.provider_ids);
  if (usable.empty()) return Ran::fail(no_keys);

  ChatRun run(app, input);
  std::vector<std::string> reasons;
  for (std::size_t i = 0; i < usable.size(); ++i) {
    const bool is_last = i + 1 == usable.size();
    const AskResult result = run.ask(usable[i], is_last, history, input.context);
    if (result.kind == AskResult::Kind::success) return Ran::ok();
    // A cancel during any attempt ends the run as a success with no error text, whatever the
    // result kind.
    if (run.is_cancelled()) return Ran::ok();
    // Part of the reply was already emitted, so trying another service would mix two replies.
    if (result.sent_part) return Ran::fail(result.reason);
    reasons.push_back(result.reason);
    if (!is_last)
      app.emit(kAiFallbackEvent, {{"from", usable[i].provider->name},
                               {"id", input.request_id},
                               {"reason", result.reason},
                               {"to", usable[i + 1].provider->name}});
  }
  if (reasons.size() == 1) return Ran::fail(reasons.front());
  return Ran::fail("None of your free AI models could answer right now:\n" + bullet_reasons(reasons));
}
}  // namespace qv
