#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
// One Brotli-compressed file of the embedded front end.
struct AssetEntry {
  std::string_view key;  // path below the build output, with a leading "/"
  const unsigned char* data;
  std::size_t size;
};

class AssetTable {
 public:
  explicit AssetTable(std::vector<AssetEntry> entries) : entries_(std::move(entries)) {}
  // The unpacked file for an exact, case-sensitive key; unpacked anew on every call.
  std::optional<std::string> lookup(std::string_view key) const;
  bool contains(std::string_view key) const;
  const std::vector<AssetEntry>& entries() const { return entries_; }

 private:
  const AssetEntry* find(std::string_view key) const;
  std::vector<AssetEntry> entries_;
};

// The table compiled into this binary.
const AssetTable& embedded_assets();
}  // namespace qv
