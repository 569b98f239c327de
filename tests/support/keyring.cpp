/*
 * Test helpers for the key store: they write and delete keys through the program's own key store
 * code, and cross-check the stored items with the secret-tool command.
 */
#include "support/keyring.hpp"

#include <random>
#include <stdexcept>

#include "ai/ai_providers.hpp"
#include "platform/linux/key_store.hpp"
#include "support/child_process.hpp"

namespace qv::test {
namespace {
const AiProvider& provider_of(const std::string& id) {
  auto found = find_provider(id);
  if (!found) throw std::runtime_error("unknown provider " + id);
  return **found;
}

KeyEntry entry_of(const std::string& id) {
  auto entry = key_entry(provider_of(id).credential_service);
  if (!entry) throw std::runtime_error(entry.error());
  return *std::move(entry);
}
}  // namespace

// This only looks up the entry for the first listed provider; success is taken to mean a Secret
// Service is answering.
bool secret_service_reachable() { return static_cast<bool>(key_entry(ai_providers().front().credential_service)); }

void store_test_key(const std::string& provider_id, const std::string& key) {
  if (auto written = write_key(entry_of(provider_id), key); !written) throw std::runtime_error(written.error());
}

void clear_all_keys() {
  // Failures to delete are ignored, so providers without a stored key do not stop the loop.
  for (const auto& p : ai_providers()) delete_key(entry_of(p.id));
}

std::optional<std::string> secret_tool_lookup(const std::string& provider_id) {
  const auto result =
      run_child({"secret-tool", "lookup", "service", provider_of(provider_id).credential_service, "account", "api-key"});
  // A non-zero exit from secret-tool, including for no match, becomes nullopt; the key comes back
  // exactly as printed.
  if (result.exit_status != 0) return std::nullopt;
  return result.out;
}

int secret_tool_item_count(const std::string& provider_id) {
  const auto result = run_child(
      {"secret-tool", "search", "--all", "service", provider_of(provider_id).credential_service, "account", "api-key"});
  int count = 0;
  // Each "[/" in secret-tool's search output is counted as one matching item.
  for (std::size_t at = 0; (at = result.out.find("[/", at)) != std::string::npos; ++at) ++count;
  return count;
}

std::string random_key(std::size_t length) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  // sizeof includes the string's terminating NUL, so the last valid index is sizeof - 2, which is
  // 61 for the 62 letters and digits.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  // The "qv-" prefix counts toward `length`, so 40 gives "qv-" plus 37 random characters, and any
  // length up to 3 gives just "qv-".
  std::string key = "qv-";
  while (key.size() < length) key += alphabet[pick(device)];
  return key;
}
}  // namespace qv::test
