#include "base/utf8.hpp"

namespace qv {
namespace {
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The sequence that starts at a byte of 0x80 or above: how long it must be (0 when that byte cannot lead
// one), and how many of its bytes are there and fit.
struct Sequence {
  std::size_t length;
  std::size_t fitting;
};

Sequence scan_sequence(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  std::size_t fitting = 1;
  while (fitting < length && at + fitting < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[at + fitting]);
    if (fitting == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) break;
    ++fitting;
  }
  return {length, fitting};
}

// Decodes `bytes` into `out`; answers how many bytes at the end begin a sequence that is cut short but
// fits so far, and were left undecoded.
std::size_t decode_into(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      std::size_t run = i + 1;
      while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
      out.append(bytes.substr(i, run - i));
      i = run;
      continue;
    }
    Sequence sequence = scan_sequence(bytes, i);
    if (sequence.length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    if (sequence.fitting == sequence.length)
      out.append(bytes.substr(i, sequence.length));
    else if (i + sequence.fitting == bytes.size())
      return sequence.fitting;
    else
      out += replacement;
    i += sequence.fitting;
  }
  return 0;
}
}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    Sequence sequence = scan_sequence(bytes, i);
    if (sequence.length == 0 || sequence.fitting != sequence.length) return false;
    i += sequence.length;
  }
  return true;
}

std::string Utf8StreamDecoder::decode(std::string_view bytes) {
  std::string input = std::move(tail_);
  input.append(bytes);
  std::string out;
  out.reserve(input.size());
  std::size_t left = decode_into(input, out);
  tail_ = input.substr(input.size() - left);
  return out;
}

std::string Utf8StreamDecoder::finish() {
  std::string out = tail_.empty() ? "" : std::string(replacement);
  tail_.clear();
  return out;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  Utf8StreamDecoder decoder;
  std::string text = decoder.decode(bytes);
  return text + decoder.finish();
}
}  // namespace qv
