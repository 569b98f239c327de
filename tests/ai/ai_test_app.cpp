/*
 * Implements the AiTest fixture and two response builders. SetUp needs a Secret Service, wipes
 * stored keys, registers the AI commands and points the AI settings at the test certificate
 * authority with a 1 ms wait tick; TearDown wipes the keys again. serve and give_key install one
 * fake and one random key per provider id, kept in fakes_ and keys_ for tests to inspect.
 * ai_events and requests_to filter what the app and the fakes recorded.
 */
#include "ai_test_app.hpp"

#include "ai/ai_command_groups.hpp"
#include "ai/ai_commands.hpp"
#include "ai/ai_state.hpp"

namespace qv::test {
void AiTest::SetUp() {
  QV_REQUIRE_SECRET_SERVICE();
  // Set only after the Secret Service check, so if that check ends SetUp early, TearDown leaves
  // the keyring alone.
  keyring_ = true;
  clear_all_keys();
  register_ai_commands(app_.app().commands);
  settings().ca_file = test_certificates().ca_file;
  settings().wait_tick = std::chrono::milliseconds(1);
}

void AiTest::TearDown() {
  if (keyring_) clear_all_keys();
}

AiSettings& AiTest::settings() { return ai_state(app_.app()).settings; }

FakeService& AiTest::serve(const std::string& provider_id, const json& routes) {
  auto& fake = fakes_[provider_id];
  // Assigning over an existing entry destroys that provider's previous fake, so a second serve for
  // the same id replaces it.
  fake = std::make_unique<FakeService>(routes);
  if (auto overridden = override_service_base(settings(), provider_id, fake->base_url()); !overridden)
    ADD_FAILURE() << overridden.error();
  return *fake;
}

const std::string& AiTest::give_key(const std::string& provider_id) {
  keys_[provider_id] = random_key();
  store_test_key(provider_id, keys_[provider_id]);
  return keys_[provider_id];
}

std::vector<std::string> AiTest::ai_events() {
  std::vector<std::string> out;
  for (const auto& e : app_.events())
    if (e.name.starts_with("ai-")) out.push_back(e.name + " " + e.payload.dump());
  return out;
}

std::vector<json> AiTest::requests_to(FakeService& fake, const std::string& path) {
  std::vector<json> out;
  for (const auto& r : fake.received())
    if (r["path"] == path) out.push_back(r);
  return out;
}

json status_response(int status, const json& headers, const std::string& body) {
  // A bare {} from a caller arrives as null.
  return {{"status", status}, {"headers", headers.is_null() ? json::object() : headers}, {"body", body}};
}

json stream_response(const std::vector<std::string>& deltas, bool with_done) {
  return {{"status", 200}, {"chunks", sse_chunks(deltas, with_done)}};
}
}  // namespace qv::test
