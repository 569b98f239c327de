#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
// Whether a variable of this program is kept from its children: its name, upper-cased in ASCII, begins
// with "CLAUDE" or "ANTHROPIC".
bool is_withheld_from_children(std::string_view name);

// The environment of a child process as "NAME=VALUE" entries, in the order they were found.
class ChildEnvironment {
 public:
  // This program's own environment less every withheld variable.
  static ChildEnvironment of_this_program();
  // The same, from an environ-style array ending in a null pointer.
  static ChildEnvironment filtered_from(const char* const* entries);

  std::optional<std::string> get(std::string_view name) const;
  void set(std::string_view name, std::string_view value);
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};
}  // namespace qv
