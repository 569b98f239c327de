/*
 * Reads minisign public keys and signatures and checks a download against them. A key or signature
 * setting is either the file's text or its Base64, and its binary lines are checked for size,
 * algorithm tag and key ID before use. SignedFile collects the download in a MemoryFile: for a
 * prehashed ("ED") signature a Hasher thread computes BLAKE2b-512 of the bytes as add appends
 * them, while for "Ed" the whole file is mapped at the end. verified checks the signature, then
 * the signature over it and the trusted comment, and hands back the file only if both hold.
 */
#include "updater/minisign.hpp"

#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/os_error.hpp"

namespace qv {
namespace {
std::optional<std::string> base64_decode(std::string_view text) {
  // As long as the input, which is always enough because Base64 decodes to fewer bytes; it is cut
  // to the decoded length afterwards.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // Spaces, CR and LF inside the text are skipped; any other invalid character makes the call
  // fail.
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
    // Strips a CR so CRLF files read the same; a final newline leaves no empty last line because
    // the loop stops at the end of the text.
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
  // sodium_init runs once through the static local; its return of 1 for already initialised also
  // counts as ready.
  static const bool initialised = sodium_init() >= 0;
  return initialised;
}
}  // namespace

std::optional<MinisignPublicKey> read_minisign_public_key(std::string_view setting) {
  auto text = file_text(setting);
  if (!text || !ready()) return std::nullopt;
  auto lines = lines_of(*text);
  // The first line must be the untrusted comment and the second holds the key; any lines after
  // them are ignored.
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return std::nullopt;
  auto blob = base64_decode(lines[1]);
  // The key is 42 bytes: the two-byte "Ed" tag, an 8-byte key ID at offset 2 and the 32-byte
  // Ed25519 key at offset 10 (2 + 8 + 32).
  if (!blob || blob->size() != 42 || blob->compare(0, 2, "Ed") != 0) return std::nullopt;
  MinisignPublicKey key{};
  std::memcpy(key.key_id.data(), blob->data() + 2, 8);
  std::memcpy(key.key.data(), blob->data() + 10, 32);
  return key;
}

Outcome<MinisignSignature> read_minisign_signature(const MinisignPublicKey& key, std::string_view signature_file) {
  using Read = Outcome<MinisignSignature>;
  auto text = file_text(signature_file);
  if (!text || !ready()) return Read::fail("the signature is not a minisign signature");
  auto lines = lines_of(*text);
  const std::string trusted_prefix = "trusted comment: ";
  // Four lines are needed: the untrusted comment, the signature, the trusted comment, and the
  // global signature.
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(trusted_prefix))
    return Read::fail("the signature is not a minisign signature");
  auto signature = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // 74 bytes are the 2-byte tag, the 8-byte key ID and the 64-byte signature; the global signature
  // is a bare 64 bytes.
  if (!signature || signature->size() != 74 || !global || global->size() != 64)
    return Read::fail("the signature is not a minisign signature");
  const std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return Read::fail("unknown signature algorithm");
  // Comparing key IDs first lets a signature from another key fail with its own message rather
  // than as a mismatch.
  if (std::memcmp(signature->data() + 2, key.key_id.data(), 8) != 0)
    return Read::fail("the signature was made with another key");
  // Upper-case "ED" marks a prehashed signature; the trusted comment is kept without its prefix,
  // as the global signature covers only the text after it.
  MinisignSignature read{algorithm == "ED", {}, {}, lines[2].substr(trusted_prefix.size())};
  std::memcpy(read.signature.data(), signature->data() + 10, 64);
  std::memcpy(read.global_signature.data(), global->data(), 64);
  return Read::ok(std::move(read));
}

namespace {
// Checks `signed_bytes` (the data, or its BLAKE2b-512 when prehashed) and the trusted comment.
Outcome<void> check_signature(const MinisignPublicKey& key, const MinisignSignature& signature,
                              std::string_view signed_bytes) {
  using Verified = Outcome<void>;
  // The file is checked first, so a wrong file is reported as such even when the comment check
  // would fail too.
  if (crypto_sign_verify_detached(signature.signature.data(), reinterpret_cast<const unsigned char*>(signed_bytes.data()),
                                  signed_bytes.size(), key.key.data()) != 0)
    return Verified::fail("the signature does not match the file");
  // The global message is the 64 signature bytes followed by the trusted comment, so neither can
  // be altered without the second check failing.
  std::string global_message(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  global_message += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size(),
                                  key.key.data()) != 0)
    return Verified::fail("the trusted comment's signature does not match");
  return Verified::ok();
}
}  // namespace

// Hashes the memory file's bytes as they are written, reading them back from the file on its own thread.
struct SignedFile::Hasher {
  // The thread is declared last, so it is built last and run sees fd, the mutex and the counters
  // already set up.
  explicit Hasher(int fd) : fd(fd), thread([this] { run(); }) {}
  ~Hasher() { stop(false); }

  void wrote(std::size_t total) {
    {
      std::lock_guard lock(mutex);
      // written holds the running total, not the piece size, so a missed wake-up loses nothing:
      // the thread reads up to the latest total.
      written = total;
    }
    more.notify_one();
  }
  // The hash of every byte written, or none when they could not be read back.
  std::optional<std::array<unsigned char, crypto_generichash_BYTES_MAX>> finish() {
    stop(true);
    if (failed) return std::nullopt;
    return hash;
  }

 private:
  void stop(bool hash_the_rest) {
    {
      std::lock_guard lock(mutex);
      closed = true;
      // The destructor passes false, so a SignedFile dropped before verified stops the thread
      // without reading the rest.
      abandoned = !hash_the_rest;
    }
    more.notify_one();
    if (thread.joinable()) thread.join();
  }

  void run() {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<unsigned char> buffer(256 * 1024);
    std::size_t hashed = 0;
    for (;;) {
      std::size_t ready = 0;
      {
        std::unique_lock lock(mutex);
        // Wakes when there is more to read or the file is closed; abandoned is checked first, so
        // the destructor never waits on reads.
        more.wait(lock, [&] { return written > hashed || closed; });
        if (abandoned) return;
        ready = written;
      }
      // Closed with nothing left to read: the loop ends and the hash is finalised.
      if (ready == hashed) break;
      while (hashed < ready) {
        // pread reads at the hashed offset without moving the descriptor's file position.
        const ssize_t got = pread(fd, buffer.data(), std::min(buffer.size(), ready - hashed), static_cast<off_t>(hashed));
        if (got < 0 && errno == EINTR) continue;
        // A zero read before reaching ready means the file holds less than was reported; that and
        // any other error mark the hash as failed.
        if (got <= 0) {
          failed = true;
          return;
        }
        crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(got));
        hashed += static_cast<std::size_t>(got);
      }
    }
    crypto_generichash_final(&state, hash.data(), hash.size());
  }

  const int fd;
  std::mutex mutex;
  std::condition_variable more;
  std::size_t written = 0;
  bool closed = false;
  bool abandoned = false;
  bool failed = false;  // read by finish() after the join
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  std::thread thread;  // last, so it starts once the rest is set up
};

Outcome<SignedFile> SignedFile::start(const MinisignPublicKey& key, MinisignSignature signature) {
  auto bytes = MemoryFile::make("quorvella-update");
  if (!bytes) return Outcome<SignedFile>::fail("couldn't keep the download: " + bytes.error());
  return Outcome<SignedFile>::ok(SignedFile(key, std::move(signature), *std::move(bytes)));
}

SignedFile::SignedFile(const MinisignPublicKey& key, MinisignSignature signature, MemoryFile bytes)
    : key_(key), signature_(std::move(signature)), bytes_(std::move(bytes)) {
  // Only a prehashed signature needs the running hash; for a legacy one the bytes are read at the
  // end.
  if (signature_.prehashed) hasher_ = std::make_unique<Hasher>(bytes_.fd());
}
SignedFile::SignedFile(SignedFile&&) noexcept = default;
SignedFile::~SignedFile() = default;

Outcome<void> SignedFile::add(std::string_view piece) {
  auto kept = bytes_.append(piece);
  if (!kept) return Outcome<void>::fail("couldn't keep the download: " + kept.error());
  // Reported only after a successful append, with the file's new total size.
  if (hasher_) hasher_->wrote(bytes_.size());
  return kept;
}

Outcome<MemoryFile> SignedFile::verified() && {
  using Verified = Outcome<MemoryFile>;
  // Sealed before the hash is finished or the bytes are mapped.
  if (auto sealed = bytes_.seal(); !sealed) return Verified::fail("couldn't keep the download: " + sealed.error());
  Outcome<void> checked = Outcome<void>::ok();
  if (hasher_) {
    const auto hash = hasher_->finish();
    if (!hash) return Verified::fail("couldn't keep the download: it could not be read back");
    checked = check_signature(key_, signature_, std::string_view(reinterpret_cast<const char*>(hash->data()), hash->size()));
  } else if (bytes_.size() == 0) {
    checked = check_signature(key_, signature_, {});
  } else {
    // A legacy signature covers the bytes themselves: read back through a read-only mapping.
    void* mapped = mmap(nullptr, bytes_.size(), PROT_READ, MAP_PRIVATE, bytes_.fd(), 0);
    if (mapped == MAP_FAILED) return Verified::fail("couldn't keep the download: " + last_os_error());
    checked = check_signature(key_, signature_, std::string_view(static_cast<const char*>(mapped), bytes_.size()));
    // The mapping is released before the result is acted on, whichever way the check went.
    munmap(mapped, bytes_.size());
  }
  if (!checked) return Verified::fail(checked.error());
  // The MemoryFile is moved out only when both signatures hold; called on an rvalue, so the
  // SignedFile is spent afterwards.
  return Verified::ok(std::move(bytes_));
}
}  // namespace qv
