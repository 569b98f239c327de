#include "updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace qv {
namespace {
std::optional<std::string> base64_decode(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \r\n",
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The file's own text: as given when it starts with its comment line, else decoded from Base64.
std::optional<std::string> file_text(std::string_view setting) {
  if (setting.starts_with("untrusted comment:")) return std::string(setting);
  return base64_decode(setting);
}

bool ready() {
  static const bool initialised = sodium_init() >= 0;
  return initialised;
}
}  // namespace

std::optional<MinisignPublicKey> read_minisign_public_key(std::string_view setting) {
  auto text = file_text(setting);
  if (!text || !ready()) return std::nullopt;
  auto lines = lines_of(*text);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return std::nullopt;
  auto blob = base64_decode(lines[1]);
  if (!blob || blob->size() != 42 || blob->compare(0, 2, "Ed") != 0) return std::nullopt;
  MinisignPublicKey key{};
  std::memcpy(key.key_id.data(), blob->data() + 2, 8);
  std::memcpy(key.key.data(), blob->data() + 10, 32);
  return key;
}

Outcome<void> verify_minisign(const MinisignPublicKey& key, std::string_view data, std::string_view signature_file) {
  using Verified = Outcome<void>;
  auto text = file_text(signature_file);
  if (!text || !ready()) return Verified::fail("the signature is not a minisign signature");
  auto lines = lines_of(*text);
  const std::string trusted_prefix = "trusted comment: ";
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(trusted_prefix))
    return Verified::fail("the signature is not a minisign signature");
  auto signature = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  if (!signature || signature->size() != 74 || !global || global->size() != 64)
    return Verified::fail("the signature is not a minisign signature");
  const std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return Verified::fail("unknown signature algorithm");
  if (std::memcmp(signature->data() + 2, key.key_id.data(), 8) != 0)
    return Verified::fail("the signature was made with another key");

  const auto* sig = reinterpret_cast<const unsigned char*>(signature->data() + 10);
  std::string signed_bytes(data);
  if (algorithm == "ED") {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    signed_bytes.assign(reinterpret_cast<const char*>(hash), sizeof hash);
  }
  if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(signed_bytes.data()), signed_bytes.size(),
                                  key.key.data()) != 0)
    return Verified::fail("the signature does not match the file");
  std::string global_message(signature->data() + 10, 64);
  global_message += lines[2].substr(trusted_prefix.size());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size(),
                                  key.key.data()) != 0)
    return Verified::fail("the trusted comment's signature does not match");
  return Verified::ok();
}
}  // namespace qv
