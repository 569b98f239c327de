#include "files/workspace_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.hpp"
#include "base/paths.hpp"
#include "base/utf8.hpp"
#include "base/utf8_text.hpp"

namespace qv {
namespace {
const char* const kEscapes = "path escapes workspace";

bool has_dot_dot_component(std::string_view path) {
  for (std::string_view part : path_components(path))
    if (part == "..") return true;
  return false;
}

std::string join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string lexical_parent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// Follows links at the last component of `path`, as a write there would, and checks that it lands inside
// `root`.
Outcome<void> check_final_link(const std::string& root, const std::string& path) {
  using Checked = Outcome<void>;
  const auto inside = [&root](const Outcome<std::string>& real) {
    if (!real) return Checked::fail(real.error());
    return path_within(root, *real) ? Checked::ok() : Checked::fail(kEscapes);
  };
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return Checked::fail(last_os_error());
      if (hop == 0) return Checked::ok();
      // A dangling link: a write would create its target, so the target's folder must lie inside.
      return inside(canonical_path(lexical_parent(current)));
    }
    if (!S_ISLNK(st.st_mode)) {
      if (hop == 0) return Checked::ok();
      return inside(canonical_path(current));
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return Checked::fail(last_os_error());
    target.resize(static_cast<std::size_t>(length));
    current = !target.empty() && target.front() == '/' ? target : join(lexical_parent(current), target);
  }
  return Checked::fail(os_error_text(ELOOP));
}

}  // namespace

Outcome<std::string> resolve_in_workspace(std::string_view root_dir, std::string_view rel_input, bool must_exist) {
  using Answer = Outcome<std::string>;
  std::string rel(rel_input);
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (has_dot_dot_component(rel)) return Answer::fail("invalid path");

  const std::string root_text(root_dir);
  const std::string joined = rel.empty() ? root_text : rel.front() == '/' ? rel : join(root_text, rel);

  auto root = canonical_path(root_text);
  if (!root) return root;

  if (must_exist) {
    auto entry = canonical_path(joined);
    if (!entry) return entry;
    return path_within(*root, *entry) ? entry : Answer::fail(kEscapes);
  }

  auto parts = path_components(joined);
  if (parts.empty()) return Answer::fail("no parent");
  std::string parent = joined.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent = join(parent, parts[i]);
  auto folder = canonical_path(parent);
  if (!folder) return folder;
  if (!path_within(*root, *folder)) return Answer::fail(kEscapes);

  std::string answer = join(*folder, parts.back());
  if (auto checked = check_final_link(*root, answer); !checked) return Answer::fail(checked.error());
  return Answer::ok(std::move(answer));
}

Outcome<std::string> validate_entry_name(std::string_view name) {
  // The trim reads UTF-8: in bytes that are not, a cut sequence would swallow the white space after it.
  if (!is_valid_utf8(name)) return Outcome<std::string>::fail("invalid name");
  std::string_view trimmed = trim_white_space(name);
  if (trimmed.empty() || trimmed == "." || trimmed == ".." ||
      trimmed.find_first_of(std::string_view("/\\:<>\"|?*")) != std::string_view::npos)
    return Outcome<std::string>::fail("invalid name");
  return Outcome<std::string>::ok(std::string(trimmed));
}

Outcome<std::string> new_entry_path(std::string_view root_dir, std::string_view rel_parent, const std::string& name) {
  while (!rel_parent.empty() && rel_parent.front() == '/') rel_parent.remove_prefix(1);
  while (!rel_parent.empty() && rel_parent.back() == '/') rel_parent.remove_suffix(1);
  std::string rel = rel_parent.empty() ? name : std::string(rel_parent) + "/" + name;
  std::size_t leading = rel.find_first_not_of('/');
  rel.erase(0, leading == std::string::npos ? rel.size() : leading);

  auto path = resolve_in_workspace(root_dir, rel, false);
  if (!path) return path;
  struct stat st {};
  if (stat(path->c_str(), &st) == 0) return Outcome<std::string>::fail("already exists");
  return path;
}
}  // namespace qv
