/*
 * Stores, reads and removes API keys in the Secret Service through libsecret's synchronous
 * password calls. Each item is identified by the attributes "service" and "account", with the
 * account always "api-key", under one static schema. `key_entry` only checks that the service can
 * be reached and builds the handle. `write_key` and `delete_key` then act on the handle, while
 * `saved_key` looks a key up by service name alone.
 */
#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "base/glib_handle.hpp"
#include "base/utf8.hpp"
#include "base/utf8_text.hpp"
#include "build_identity.hpp"
#include "platform/linux/key_store.hpp"

namespace qv {
namespace {
constexpr const char* account = "api-key";
// Compared against the key's UTF-16 length doubled, so 1280 units (2560 bytes) pass and 1281 units
// (2562 bytes) are refused.
constexpr std::size_t secret_limit_bytes = 2560;

// Items are found by their attributes alone, whatever schema name stored them.
const SecretSchema* key_schema() {
  // Both objects are static, so the schema's name pointer and the returned schema stay valid for
  // every later call.
  static const std::string name = std::string(build_identity::identifier) + ".ApiKey";
  static const SecretSchema schema = {
      name.c_str(),
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// A secret from the store, wiped and freed when dropped.
struct SecretFree {
  void operator()(gchar* secret) const { secret_password_free(secret); }
};
using SecretText = std::unique_ptr<gchar, SecretFree>;

// No session bus, or no Secret Service on it.
bool is_unreachable(const GError* error) { return error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR; }

// Session bus and I/O errors read as unreachable storage, and any other domain reads as a storage
// failure. Both keep GLib's message.
std::string storage_error(const GError* error) {
  const std::string detail = error->message ? error->message : "unknown error";
  return is_unreachable(error) ? "Couldn't access platform secure storage: " + detail
                               : "Platform secure storage failure: " + detail;
}
}  // namespace

// Opens the Secret Service only to prove that it can be reached. No item is read or written here.
// A service named "demo" gives the label "api-key.demo".
Outcome<KeyEntry> key_entry(const std::string& service_name) {
  GErrorSlot error;
  GObjectPtr<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
  if (!service) {
    // The call can give no service and no error together, so that case needs its own text.
    if (!error) return Outcome<KeyEntry>::fail("Couldn't access platform secure storage: no Secret Service");
    return Outcome<KeyEntry>::fail("Couldn't access platform secure storage: " + error.message());
  }
  return Outcome<KeyEntry>::ok({service_name, std::string(account) + "." + service_name});
}

Outcome<void> write_key(const KeyEntry& entry, const std::string& key) {
  if (utf16_length(key) * 2 > secret_limit_bytes)
    return Outcome<void>::fail("Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  GErrorSlot error;
  // The item goes into the default collection under the entry's label. The attribute list ends
  // with the null pointer the variadic call requires.
  const gboolean stored =
      secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, entry.label.c_str(), key.c_str(), nullptr,
                                 error.out(), "service", entry.service.c_str(), "account", account, nullptr);
  if (stored) return Outcome<void>::ok();
  if (!error) return Outcome<void>::fail("Platform secure storage failure: the key was not stored");
  return Outcome<void>::fail(storage_error(error.get()));
}

std::optional<std::string> saved_key(const std::string& service_name) {
  GErrorSlot error;
  SecretText secret(secret_password_lookup_sync(key_schema(), nullptr, error.out(), "service",
                                                service_name.c_str(), "account", account, nullptr));
  // Lookup errors are collected but ignored, so an unreachable store and a missing key both give
  // none.
  if (!secret) return std::nullopt;
  std::string key(secret.get());
  // The stored secret is copied into `key` before `secret` wipes and frees its buffer at scope
  // end. Empty or non-UTF-8 text counts as no key.
  if (key.empty() || !is_valid_utf8(key)) return std::nullopt;
  return key;
}

void delete_key(const KeyEntry& entry) {
  // Any error is collected and dropped, as the header promises.
  GErrorSlot error;
  secret_password_clear_sync(key_schema(), nullptr, error.out(), "service", entry.service.c_str(), "account",
                             account, nullptr);
}
}  // namespace qv
