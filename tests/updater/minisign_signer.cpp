/*
 * Makes minisign key pairs and signature files in memory with libsodium, so tests can sign update
 * files without the minisign tool. The constructor makes an Ed25519 key pair and a random 8-byte
 * key id and builds the public key setting from them. sign() then writes the four-line signature
 * file text with that same key and id. base64 is used both for the lines inside each file and for
 * the outer setting.
 */
#include "minisign_signer.hpp"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace qv::test {
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminating NUL, so the string is cut back to the text the encoder
  // actually wrote.
  out.resize(std::strlen(out.c_str()));
  return out;
}

MinisignSigner::MinisignSigner() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  crypto_sign_keypair(public_key_, secret_key_);
  randombytes_buf(key_id_, sizeof key_id_);
  std::string blob = "Ed";
  // Two algorithm bytes, the 8-byte key id and the 32-byte public key make the 42-byte key blob.
  blob.append(reinterpret_cast<const char*>(key_id_), 8).append(reinterpret_cast<const char*>(public_key_), 32);
  // The setting is Base64 of the whole key file, comment line included, so it is encoded twice.
  public_setting_ = base64("untrusted comment: minisign public key\n" + base64(blob) + "\n");
}

// The secret key is wiped when the signer goes out of scope.
MinisignSigner::~MinisignSigner() { sodium_memzero(secret_key_, sizeof secret_key_); }

std::string MinisignSigner::sign(const std::string& data, bool prehashed, const std::string& trusted_comment) const {
  std::string message = data;
  if (prehashed) {
    // Prehashed signing signs a 64-byte BLAKE2b digest of the data instead of the data itself.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    message.assign(reinterpret_cast<const char*>(hash), sizeof hash);
  }
  unsigned char signature[64];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secret_key_);
  std::string line = prehashed ? "ED" : "Ed";
  line.append(reinterpret_cast<const char*>(key_id_), 8).append(reinterpret_cast<const char*>(signature), 64);
  // The global signature covers the file signature followed by the trusted comment, so editing the
  // comment breaks it.
  std::string global_message(reinterpret_cast<const char*>(signature), 64);
  global_message += trusted_comment;
  unsigned char global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                       global_message.size(), secret_key_);
  return "untrusted comment: signature from minisign secret key\n" + base64(line) + "\ntrusted comment: " +
         trusted_comment + "\n" + base64(std::string(reinterpret_cast<const char*>(global), 64)) + "\n";
}
}  // namespace qv::test
