#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/memory_file.hpp"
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

// A minisign signature file read and matched to its key: the algorithm (legacy "Ed" over the data, or
// prehashed "ED" over its BLAKE2b-512), the signature, and the trusted comment with its global signature.
struct MinisignSignature {
  bool prehashed;
  std::array<unsigned char, 64> signature;
  std::array<unsigned char, 64> global_signature;
  std::string trusted_comment;
};

// Reads a signature file (its text, or the Base64 of its text) made with `key`; fails with what is wrong.
Outcome<MinisignSignature> read_minisign_signature(const MinisignPublicKey& key, std::string_view signature_file);

// A signed file taken in pieces as they arrive and kept in a memory file. A prehashed signature's hash is
// worked out on a thread of its own while the pieces arrive, so checking it takes no pass of its own. The
// file is handed out only once it verifies, sealed against any later change.
class SignedFile {
 public:
  static Outcome<SignedFile> start(const MinisignPublicKey& key, MinisignSignature signature);
  SignedFile(SignedFile&&) noexcept;
  ~SignedFile();
  Outcome<void> add(std::string_view piece);
  // The whole file when its signature verifies; else what failed.
  Outcome<MemoryFile> verified() &&;

 private:
  struct Hasher;
  SignedFile(const MinisignPublicKey& key, MinisignSignature signature, MemoryFile bytes);
  MinisignPublicKey key_;
  MinisignSignature signature_;
  MemoryFile bytes_;
  std::unique_ptr<Hasher> hasher_;  // for a prehashed signature
};
}  // namespace qv
