#pragma once
#include <optional>
#include <string>
#include <variant>

#include "ai/ai_providers.hpp"

namespace qv {
// A handle on one service's stored key: the item with that service name and the account "api-key".
struct KeyEntry {
  std::string service;
  std::string label;  // "api-key." followed by the service name
};

// `key_entry`: the handle, or the secure storage's error text when it cannot be reached.
std::variant<KeyEntry, std::string> key_entry(const AiProvider& provider);
// Replaces the entry's key; the secure storage's error text on failure.
std::optional<std::string> write_key(const KeyEntry& entry, const std::string& key);
// `saved_key`: the stored non-empty key, or none for every failure.
std::optional<std::string> saved_key(const AiProvider& provider);
// Removes the entry's key; a missing key or a failure changes nothing.
void delete_key(const KeyEntry& entry);
}  // namespace qv
