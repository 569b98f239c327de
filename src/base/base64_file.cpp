/*
 * Streams a file into a quoted Base64 JSON string. read_base64_json_string refills one fixed
 * buffer, and encode_groups encodes every whole three-byte group in it and reports the leftover.
 * That leftover moves to the buffer's front for the next read. At end of file, encode_tail pads
 * the last one or two bytes.
 */
#include "base/base64_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/os_error.hpp"

namespace qv {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kPiece = 3 * 65536;  // a multiple of 3: whole groups until the last piece

// Encodes whole groups of three bytes; answers how many bytes were left over (0 to 2).
std::size_t encode_groups(const unsigned char* bytes, std::size_t size, std::string& out) {
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // Packs three bytes into 24 bits; each output character takes six of them, high bits first.
    const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  return size - i;
}

void encode_tail(const unsigned char* bytes, std::size_t size, std::string& out) {
  if (size == 0) return;
  // One leftover byte gives two characters and "=="; two give three and "=". For the byte 0x4D:
  // group 0x4D0000, indices 19 and 16, then "==".
  const std::uint32_t group = (bytes[0] << 16) | (size > 1 ? bytes[1] << 8 : 0);
  out += kAlphabet[group >> 18];
  out += kAlphabet[(group >> 12) & 63];
  out += size > 1 ? kAlphabet[(group >> 6) & 63] : '=';
  out += '=';
}
}  // namespace

Outcome<std::string> read_base64_json_string(int fd) {
  std::string out = "\"";
  struct stat st {};
  // The exact encoded size plus two quotes: 10 bytes reserve 4*((10+2)/3)+2 = 18. A failed fstat
  // only skips the reserve.
  if (fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(4 * ((static_cast<std::size_t>(st.st_size) + 2) / 3) + 2);
  std::string piece(kPiece, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(piece.data());
  std::size_t held = 0;  // bytes in `piece` not yet encoded
  for (;;) {
    // Reads in after the held leftover; a short read is not the end, only 0 is.
    const ssize_t got = ::read(fd, piece.data() + held, piece.size() - held);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Outcome<std::string>::fail(last_os_error());
    }
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
    const std::size_t left = encode_groups(bytes, held, out);
    // Moves the 0 to 2 unencoded bytes to the front so they join the next read's bytes in a group.
    for (std::size_t i = 0; i < left; ++i) bytes[i] = bytes[held - left + i];
    held = left;
  }
  encode_tail(bytes, held, out);
  out += '"';
  return Outcome<std::string>::ok(std::move(out));
}
}  // namespace qv
