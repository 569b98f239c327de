#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace qv {
// An Ed25519 key of the minisign format: the signer's key id and public key.
struct MinisignPublicKey {
  std::array<unsigned char, 8> key_id;
  std::array<unsigned char, 32> key;
};

// The key from a setting that holds a minisign public-key file: as the file's text, or as the standard
// Base64 of that text (152 characters for a file with the usual comment).
std::optional<MinisignPublicKey> read_minisign_public_key(std::string_view setting);

// Checks a minisign signature file (its text, or the Base64 of its text) over `data`: the key id, the
// signature (legacy "Ed" over the data, or prehashed "ED" over its BLAKE2b-512), and the global signature
// over the signature and the trusted comment. Fails with what failed.
Outcome<void> verify_minisign(const MinisignPublicKey& key, std::string_view data, std::string_view signature_file);
}  // namespace qv
