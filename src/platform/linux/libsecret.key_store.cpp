#include <libsecret/secret.h>

#include "base/utf8.hpp"
#include "base/utf8_text.hpp"
#include "platform/linux/key_store.hpp"

namespace qv {
namespace {
constexpr const char* account = "api-key";
constexpr std::size_t secret_limit_bytes = 2560;

// Items are found by their attributes alone, whatever schema name stored them.
const SecretSchema* key_schema() {
  static const SecretSchema schema = {
      "app.quorvella.desktop.ApiKey",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

struct ErrorOwner {
  GError* error = nullptr;
  ~ErrorOwner() {
    if (error) g_error_free(error);
  }
};

// No session bus, or no Secret Service on it.
bool is_unreachable(const GError* error) { return error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR; }

std::string storage_error(const GError* error) {
  const std::string detail = error->message ? error->message : "unknown error";
  return is_unreachable(error) ? "Couldn't access platform secure storage: " + detail
                               : "Platform secure storage failure: " + detail;
}
}  // namespace

std::variant<KeyEntry, std::string> key_entry(const std::string& service_name) {
  ErrorOwner e;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &e.error);
  if (!service) {
    if (!e.error) return std::string("Couldn't access platform secure storage: no Secret Service");
    return "Couldn't access platform secure storage: " + std::string(e.error->message);
  }
  g_object_unref(service);
  return KeyEntry{service_name, std::string(account) + "." + service_name};
}

std::optional<std::string> write_key(const KeyEntry& entry, const std::string& key) {
  if (utf16_length(key) * 2 > secret_limit_bytes)
    return "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";
  ErrorOwner e;
  const gboolean stored =
      secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, entry.label.c_str(), key.c_str(), nullptr,
                                 &e.error, "service", entry.service.c_str(), "account", account, nullptr);
  if (stored) return std::nullopt;
  if (!e.error) return "Platform secure storage failure: the key was not stored";
  return storage_error(e.error);
}

std::optional<std::string> saved_key(const std::string& service_name) {
  ErrorOwner e;
  gchar* secret = secret_password_lookup_sync(key_schema(), nullptr, &e.error, "service",
                                              service_name.c_str(), "account", account, nullptr);
  if (!secret) return std::nullopt;
  std::string key(secret);
  secret_password_free(secret);
  if (key.empty() || !is_valid_utf8(key)) return std::nullopt;
  return key;
}

void delete_key(const KeyEntry& entry) {
  ErrorOwner e;
  secret_password_clear_sync(key_schema(), nullptr, &e.error, "service", entry.service.c_str(), "account",
                                    account, nullptr);
}
}  // namespace qv
