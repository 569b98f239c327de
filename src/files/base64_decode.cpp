/*
 * Decodes strict Base64 in two passes. Each full group before the last becomes three bytes; the
 * last group is then checked for padding placement, length and unused bits before its one to three
 * bytes are appended.
 */
#include "files/base64_decode.hpp"

#include <array>
#include <cstdint>

namespace qv {
namespace {
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t value = 0; value < 64; ++value) table[static_cast<unsigned char>(alphabet[value])] = value;
  return table;
}
constexpr std::array<std::uint8_t, 256> kTable = make_table();

std::string invalid_symbol(unsigned char symbol, std::size_t offset, const char* what = "symbol") {
  return "Invalid " + std::string(what) + " " + std::to_string(symbol) + ", offset " + std::to_string(offset) + ".";
}
}  // namespace

Outcome<std::string> decode_base64_strict(std::string_view text) {
  using Decoded = Outcome<std::string>;
  const std::size_t length = text.size();
  // Every group but the last is four data symbols; the last may carry padding.
  const std::size_t last_group = length % 4 == 0 ? (length < 4 ? 0 : length - 4) : length - length % 4;
  std::string bytes;
  bytes.reserve(length / 4 * 3 + 3);

  for (std::size_t at = 0; at < last_group; at += 4) {
    std::uint32_t group = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const auto symbol = static_cast<unsigned char>(text[i]);
      if (kTable[symbol] == kInvalid) return Decoded::fail(invalid_symbol(symbol, i));
      group = group << 6 | kTable[symbol];
    }
    bytes += static_cast<char>(group >> 16);
    bytes += static_cast<char>(group >> 8 & 0xFF);
    bytes += static_cast<char>(group & 0xFF);
  }

  std::size_t data_symbols = 0;
  std::size_t padding = 0;
  std::size_t first_padding = 0;
  unsigned char last_symbol = 0;
  std::uint32_t group = 0;
  for (std::size_t i = last_group; i < length; ++i) {
    const auto symbol = static_cast<unsigned char>(text[i]);
    if (symbol == '=') {
      // Padding stands only after the second symbol of the group, and nothing but padding follows it.
      if (i - last_group < 2) return Decoded::fail(invalid_symbol(symbol, i));
      if (padding++ == 0) first_padding = i;
      continue;
    }
    if (padding > 0) return Decoded::fail(invalid_symbol('=', first_padding));
    if (kTable[symbol] == kInvalid) return Decoded::fail(invalid_symbol(symbol, i));
    last_symbol = symbol;
    // Each 6-bit value fills the group from the top: the first at bits 31..26, the second at
    // 25..20, and so on.
    group |= static_cast<std::uint32_t>(kTable[symbol]) << (26 - 6 * data_symbols);
    ++data_symbols;
  }
  // A lone data symbol, such as "A", fails here with length 1. Past this check, data symbols plus
  // padding must make exactly four.
  if (length > 0 && data_symbols < 2) return Decoded::fail("Invalid input length: " + std::to_string(last_group + data_symbols));
  if ((data_symbols + padding) % 4 != 0) return Decoded::fail("Invalid padding");

  const std::size_t tail_bytes = data_symbols * 6 / 8;
  // Two data symbols give one byte, so bits 23..0 must be zero. "QQ==" decodes to one byte, while
  // "QR==" leaves bit 20 set and fails.
  const std::uint32_t unused_bits = tail_bytes == 0 ? ~0u : ~0u >> (tail_bytes * 8);
  if ((group & unused_bits) != 0)
    return Decoded::fail(invalid_symbol(last_symbol, last_group + data_symbols - 1, "last symbol"));
  for (std::size_t i = 0; i < tail_bytes; ++i) bytes += static_cast<char>(group >> (24 - 8 * i) & 0xFF);
  return Decoded::ok(std::move(bytes));
}
}  // namespace qv
