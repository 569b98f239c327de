/*
 * Finds embedded assets by a linear search over the table and unpacks a found entry with the
 * Brotli streaming decoder.
 */
#include "host/asset_table.hpp"

#include <brotli/decode.h>

namespace qv {
const AssetEntry* AssetTable::find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.key == key) return &entry;
  return nullptr;
}

bool AssetTable::contains(std::string_view key) const { return find(key) != nullptr; }

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return std::nullopt;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  // The output starts at the compressed size and grows to twice its size plus 64 whenever it is
  // full, so 100 compressed bytes give buffers of 100, 264 and then 592 bytes.
  std::string out(entry->size, '\0');
  std::size_t available_in = entry->size;
  const std::uint8_t* next_in = entry->data;
  std::size_t produced = 0;
  BrotliDecoderResult result;
  do {
    if (produced == out.size()) out.resize(out.size() * 2 + 64);
    std::size_t available_out = out.size() - produced;
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + produced;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  // Corrupt or truncated data ends the loop with an error or NEEDS_MORE_INPUT result, and no value
  // is returned.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  out.resize(produced);
  return out;
}
}  // namespace qv
