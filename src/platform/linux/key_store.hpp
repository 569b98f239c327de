#pragma once
#include <optional>
#include <string>

#include "base/outcome.hpp"

namespace qv {
// Keys in the Secret Service, one item per service name with the account "api-key".

// A handle on one service's stored key.
struct KeyEntry {
  std::string service;
  std::string label;  // "api-key." followed by the service name
};

// `key_entry`: the handle, or the secure storage's error text when it cannot be reached.
Outcome<KeyEntry> key_entry(const std::string& service);
// Replaces the entry's key; fails with the secure storage's error text.
Outcome<void> write_key(const KeyEntry& entry, const std::string& key);
// `saved_key`: the stored non-empty key, or none for every failure.
std::optional<std::string> saved_key(const std::string& service);
// Removes the entry's key; a missing key or a failure changes nothing.
void delete_key(const KeyEntry& entry);
}  // namespace qv
