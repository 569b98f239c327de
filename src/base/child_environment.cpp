/*
 * Builds a child's environment from this program's, dropping every variable whose name begins with
 * a withheld prefix. get and set then look entries up by the text before the first '='. set
 * accepts any name, withheld or not.
 */
#include "base/child_environment.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace qv {
namespace {
bool starts_with_ascii_upper(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), name.begin(), [](char p, char c) {
    // Only the name is upper-cased, so "claude_x" matches, while the prefixes must be passed in
    // upper case.
    return p == static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
}

// An entry with no '=' is all name, since substr up to npos takes the whole text.
std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }
}  // namespace

bool is_withheld_from_children(std::string_view name) {
  return starts_with_ascii_upper(name, "CLAUDE") || starts_with_ascii_upper(name, "ANTHROPIC");
}

ChildEnvironment ChildEnvironment::of_this_program() { return filtered_from(environ); }

ChildEnvironment ChildEnvironment::filtered_from(const char* const* entries) {
  ChildEnvironment environment;
  for (; entries && *entries; ++entries) {
    std::string_view entry = *entries;
    if (!is_withheld_from_children(name_of(entry))) environment.entries_.emplace_back(entry);
  }
  return environment;
}

std::optional<std::string> ChildEnvironment::get(std::string_view name) const {
  for (const auto& entry : entries_)
    if (name_of(entry) == name) return entry.substr(name.size() + 1);
  return std::nullopt;
}

void ChildEnvironment::set(std::string_view name, std::string_view value) {
  std::string entry = std::string(name) + "=" + std::string(value);
  // The first entry with that name is overwritten in place, keeping its position; a new name goes
  // at the end.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const std::string& e) { return name_of(e) == name; });
  if (it == entries_.end())
    entries_.push_back(std::move(entry));
  else
    *it = std::move(entry);
}
}  // namespace qv
