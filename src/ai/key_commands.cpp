/*
 * Page commands that set, query and clear a service's API key, each finding the service by its
 * "providerId". Setting checks the key's shape locally before check_and_save_key sends it to the
 * service.
 */
#include "ai/ai_command_groups.hpp"
#include "ai/ai_state.hpp"
#include "ai/key_check.hpp"
#include "base/utf8_text.hpp"
#include "core/app.hpp"
#include "platform/linux/key_store.hpp"

namespace qv {
namespace {
// The shortest key accepted, in bytes after trimming. Shorter input is refused before any network
// call.
constexpr std::size_t shortest_key_bytes = 16;

Answer set_key(App& app, const Args& args) {
  auto found = find_provider(args.text("providerId"));
  if (!found) return Answer::error(found.error());
  const AiProvider& provider = **found;
  // Trimming first lets a key pasted with surrounding blanks or a line feed pass, while blanks
  // inside the key still fail below.
  const std::string key(trim_white_space(args.text("key")));
  if (key.size() < shortest_key_bytes || contains_white_space(key))
    return Answer::error("That doesn't look like a " + provider.name + " API key. Copy the whole key.");
  if (auto saved = check_and_save_key(ai_state(app).settings, provider, key); !saved)
    return Answer::error(saved.error());
  return Answer::success();
}

Answer key_status(App&, const Args& args) {
  auto found = find_provider(args.text("providerId"));
  // An unknown service answers false rather than an error.
  if (!found) return Answer::success(false);
  return Answer::success(saved_key((*found)->credential_service).has_value());
}

Answer clear_key(App&, const Args& args) {
  auto found = find_provider(args.text("providerId"));
  // Clearing an unknown service, or one whose storage cannot be reached, still succeeds.
  if (!found) return Answer::success();
  auto entry = key_entry((*found)->credential_service);
  if (entry) delete_key(*entry);
  return Answer::success();
}
}  // namespace

// The key commands talk to the Secret Service, which may block, so all three run as jobs.
void register_key_commands(CommandTable& table) {
  table.add({"ai_set_key", {{"providerId", ArgKind::text}, {"key", ArgKind::text}}, RunOn::job, set_key});
  table.add({"ai_key_status", {{"providerId", ArgKind::text}}, RunOn::job, key_status});
  table.add({"ai_clear_key", {{"providerId", ArgKind::text}}, RunOn::job, clear_key});
}
}  // namespace qv
