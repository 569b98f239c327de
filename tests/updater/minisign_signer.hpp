#pragma once
#include <string>

namespace qv::test {
// A throw-away minisign key pair made by the test; the secret key never leaves memory.
class MinisignSigner {
 public:
  MinisignSigner();
  ~MinisignSigner();
  // The public key as the updater's setting holds it: Base64 of the key file.
  const std::string& public_key_setting() const { return public_setting_; }
  // A signature file's text over `data`, legacy ("Ed") or prehashed ("ED").
  std::string sign(const std::string& data, bool prehashed, const std::string& trusted_comment = "timestamp:1") const;

 private:
  unsigned char public_key_[32];
  unsigned char secret_key_[64];
  unsigned char key_id_[8];
  std::string public_setting_;
};

std::string base64(const std::string& bytes);
}  // namespace qv::test
