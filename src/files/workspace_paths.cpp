#include "files/workspace_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/os_error.hpp"
#include "base/paths.hpp"

namespace qv {
namespace {
const char* const kEscapes = "path escapes workspace";

// Components of `path` without empty and "." ones, as the parent/final-name split counts them.
std::vector<std::string_view> counted_components(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    std::size_t cut = path.find('/');
    std::string_view part = path.substr(0, cut);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

bool has_dot_dot_component(std::string_view path) {
  for (;;) {
    std::size_t cut = path.find('/');
    if (path.substr(0, cut) == "..") return true;
    if (cut == std::string_view::npos) return false;
    path.remove_prefix(cut + 1);
  }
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

// Follows links at the last component of `path`, as a write there would, and checks where it lands.
std::optional<std::string> final_link_escape(const std::string& root, const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return last_os_error();
      if (hop == 0) return std::nullopt;
      // A dangling link: a write would create its target, so the target's folder must lie inside.
      auto folder = canonical_path(lexical_parent(current));
      if (!folder) return folder.error();
      return path_within(root, *folder) ? std::nullopt : std::optional<std::string>(kEscapes);
    }
    if (!S_ISLNK(st.st_mode)) {
      if (hop == 0) return std::nullopt;
      auto real = canonical_path(current);
      if (!real) return real.error();
      return path_within(root, *real) ? std::nullopt : std::optional<std::string>(kEscapes);
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return last_os_error();
    target.resize(static_cast<std::size_t>(length));
    current = !target.empty() && target.front() == '/' ? target : join(lexical_parent(current), target);
  }
  return os_error_text(ELOOP);
}

// The characters with the Unicode White_Space property, as UTF-8.
constexpr std::string_view kWhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

std::string_view trim_white_space(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) text.remove_prefix(space.size()), trimmed = true;
      if (text.ends_with(space)) text.remove_suffix(space.size()), trimmed = true;
    }
  }
  return text;
}
}  // namespace

Outcome<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Outcome<std::string>::fail(last_os_error());
  return Outcome<std::string>::ok(resolved.get());
}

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

  auto parts = counted_components(joined);
  if (parts.empty()) return Answer::fail("no parent");
  std::string parent = joined.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent = join(parent, parts[i]);
  auto folder = canonical_path(parent);
  if (!folder) return folder;
  if (!path_within(*root, *folder)) return Answer::fail(kEscapes);

  std::string answer = join(*folder, parts.back());
  if (auto problem = final_link_escape(*root, answer)) return Answer::fail(*problem);
  return Answer::ok(std::move(answer));
}

Outcome<std::string> validate_entry_name(std::string_view name) {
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
