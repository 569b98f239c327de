/*
 * Checks the names given to new workspace entries and finds where such an entry goes. The name
 * rules are applied first; new_entry_at then joins the name to a relative parent and holds that
 * parent open beneath the workspace.
 */
#include "files/workspace_paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/utf8.hpp"
#include "base/utf8_text.hpp"

namespace qv {
Outcome<std::string> validate_entry_name(std::string_view name) {
  // The trim reads UTF-8: in bytes that are not, a cut sequence would swallow the white space after it.
  if (!is_valid_utf8(name)) return Outcome<std::string>::fail("invalid name");
  std::string_view trimmed = trim_white_space(name);
  // The view's length of 10 keeps the trailing NUL byte in the set, where a plain C string literal
  // would end before it.
  if (trimmed.empty() || trimmed == "." || trimmed == ".." ||
      trimmed.find_first_of(std::string_view("/\\:<>\"|?*\0", 10)) != std::string_view::npos)
    return Outcome<std::string>::fail("invalid name");
  return Outcome<std::string>::ok(std::string(trimmed));
}

Outcome<EntryAt> new_entry_at(const WorkspaceDir& workspace, std::string_view rel_parent, const std::string& name) {
  while (!rel_parent.empty() && rel_parent.front() == '/') rel_parent.remove_prefix(1);
  while (!rel_parent.empty() && rel_parent.back() == '/') rel_parent.remove_suffix(1);
  // Slashes are stripped from both ends of the parent, so "/docs/" and "docs" both give
  // "docs/a.txt", and an empty parent gives just the name.
  std::string rel = rel_parent.empty() ? name : std::string(rel_parent) + "/" + name;
  std::size_t leading = rel.find_first_not_of('/');
  rel.erase(0, leading == std::string::npos ? rel.size() : leading);

  auto at = parent_beneath(workspace, rel);
  if (!at) return at;
  struct stat st {};
  if (fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return Outcome<EntryAt>::fail("already exists");
  return at;
}
}  // namespace qv
