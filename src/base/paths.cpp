/*
 * Path helpers that work on text alone, except canonical_path, which asks the OS through realpath.
 */
#include "base/paths.hpp"

#include <cstdlib>
#include <memory>

#include "base/os_error.hpp"

namespace qv {
bool path_within(std::string_view root, std::string_view path) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  if (root == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, root.size()) != root) return false;
  // With root "/a", the path "/ab" shares the prefix but "b" follows, so it is outside; "/a/b" is
  // inside.
  return path.size() == root.size() || path[root.size()] == '/';
}

Outcome<std::string> canonical_path(const std::string& path) {
  // realpath with a null buffer allocates its result, which free releases.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Outcome<std::string>::fail(last_os_error());
  return Outcome<std::string>::ok(resolved.get());
}

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view part = path.substr(0, cut);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}
}  // namespace qv
