/*
 * Tests an API key with one request to its service and stores it only when the status is judged
 * save. The request is a plain GET of the check address, or a one-token chat for services marked
 * check_by_chat. Every failure becomes a sentence that names the service.
 */
#include "ai/key_check.hpp"

#include "base/json.hpp"
#include "platform/linux/https_client.hpp"
#include "platform/linux/key_store.hpp"

namespace qv {
namespace {
enum class Verdict { save, rejected, unavailable };

Verdict judge(long status, bool by_chat) {
  if (status >= 200 && status <= 299) return Verdict::save;
  // A chat check treats only 401 and 403 as a bad key, so any other status, such as 429 or 500,
  // still saves the key.
  if (by_chat) return status == 401 || status == 403 ? Verdict::rejected : Verdict::save;
  // For a plain check, 400 also means rejected, and any other status outside 2xx leaves the key
  // unsaved.
  if (status == 400 || status == 401 || status == 403) return Verdict::rejected;
  return Verdict::unavailable;
}

HttpRequest check_request(const AiSettings& settings, const AiProvider& provider, const std::string& key) {
  if (!provider.check_by_chat) return {check_url(settings, provider), key, std::nullopt};
  // This is the smallest chat that exercises the key: one "hi" user message to the default model,
  // answered with at most one token.
  const json body = {{"max_tokens", 1},
                     {"messages", json::array({{{"content", "hi"}, {"role", "user"}}})},
                     {"model", provider.default_model}};
  return {chat_url(settings, provider), key, body.dump()};
}
}  // namespace

Outcome<void> check_and_save_key(const AiSettings& settings, const AiProvider& provider, const std::string& key) {
  using Saved = Outcome<void>;
  auto made = http_client(settings.check_timeout, settings.ca_file);
  if (!made) return Saved::fail(made.error());
  const auto response = made->send(check_request(settings, provider, key));
  // Only a failed send lands here. An HTTP error status is judged below.
  if (!response) return Saved::fail("Couldn't reach " + provider.name + ". Check your internet connection.");
  switch (judge(response->status(), provider.check_by_chat)) {
    case Verdict::rejected: return Saved::fail(provider.name + " rejected that key. Check you copied all of it.");
    case Verdict::unavailable: return Saved::fail(provider.name + " couldn't check the key right now. Try again.");
    case Verdict::save: break;
  }
  auto entry = key_entry(provider.credential_service);
  if (!entry) return Saved::fail(entry.error());
  if (auto written = write_key(*entry, key); !written) return Saved::fail("Couldn't save the key: " + written.error());
  return Saved::ok();
}
}  // namespace qv
