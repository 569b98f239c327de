#include "base/workspace_dir.hpp"

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "base/os_error.hpp"
#include "base/paths.hpp"

namespace qv {
namespace {
const char* const kEscapes = "path escapes workspace";
constexpr int kMaxLinkHops = 40;

std::string joined(const std::vector<std::string_view>& parts, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '/';
    text += parts[i];
  }
  return text;
}

std::string normalised_absolute(std::string_view path) {
  const auto parts = path_components(path);
  return "/" + joined(parts, parts.size());
}

// A link target whose last component is "", "." or "..": it names a folder whatever stands there.
bool names_a_folder(std::string_view target) {
  const std::size_t cut = target.rfind('/');
  const std::string_view last = cut == std::string_view::npos ? target : target.substr(cut + 1);
  return last.empty() || last == "." || last == "..";
}

bool same_entry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Outcome<std::string> link_text(int folder_fd, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlinkat(folder_fd, name.c_str(), target.data(), target.size());
    if (length < 0) return Outcome<std::string>::fail(last_os_error());
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return Outcome<std::string>::ok(std::move(target));
    }
    target.resize(target.size() * 2);
  }
}
// openat2 of `rel` beneath `dir_fd`. The kernel answers EAGAIN when a rename raced a ".." it resolved;
// that is tried again.
int openat2_beneath(int dir_fd, const std::string& rel, int flags, std::uint64_t resolve) {
  open_how how{};
  // openat2 refuses O_PATH beside any flag but O_DIRECTORY and O_NOFOLLOW.
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY));
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | resolve;
  const char* path = rel.empty() ? "." : rel.c_str();
  for (int attempt = 0;; ++attempt) {
    const int fd = static_cast<int>(syscall(SYS_openat2, dir_fd, path, &how, sizeof how));
    if (fd >= 0 || errno != EAGAIN || attempt == 1000) return fd;
  }
}

Outcome<UniqueFd> failed_with(int error) {
  return Outcome<UniqueFd>::fail(error == EXDEV ? kEscapes : os_error_text(error));
}

// An absolute path below the workspace folder, named as given or as it really is, as the text below it.
std::optional<std::string> below_workspace(const WorkspaceDir& workspace, std::string_view path) {
  const std::string absolute = normalised_absolute(path);
  for (const std::string* root : {&workspace.given_path(), &workspace.real_path()}) {
    if (!path_within(*root, absolute)) continue;
    const std::size_t skip = *root == "/" ? 1 : root->size() + 1;
    return absolute.size() > root->size() ? absolute.substr(skip) : std::string();
  }
  return std::nullopt;
}

// `rel` opened one component at a time from the held workspace folder, each with O_PATH | O_NOFOLLOW
// beneath the folder opened before it, so no path string is resolved by the kernel and a swap during the
// walk cannot lead outside. A link's target is put in front of the rest of the path: a relative one counts
// from the folder that holds the link, an absolute one below the workspace's path from the workspace
// folder; any other absolute target, or a ".." above the workspace folder, escapes.
Outcome<UniqueFd> walk_beneath(const WorkspaceDir& workspace, std::string_view rel, int flags) {
  std::vector<UniqueFd> folders;  // the folders walked through below the workspace folder
  const auto folder = [&] { return folders.empty() ? workspace.fd() : folders.back().get(); };
  std::deque<std::string> rest;
  for (std::string_view part : path_components(rel)) rest.emplace_back(part);
  int hops = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == "..") {
      if (folders.empty()) return failed_with(EXDEV);
      folders.pop_back();
      continue;
    }
    UniqueFd entry(openat(folder(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!entry || fstat(entry.get(), &st) != 0) return failed_with(errno);
    const bool last = rest.empty();
    if (S_ISLNK(st.st_mode) && (!last || (flags & O_NOFOLLOW) == 0)) {
      if (++hops > kMaxLinkHops) return failed_with(ELOOP);
      auto target = link_text(entry.get(), "");
      if (!target) return Outcome<UniqueFd>::fail(target.error());
      if (target->empty()) return failed_with(ENOENT);
      std::string next = *std::move(target);
      if (next.front() == '/') {
        auto below = below_workspace(workspace, next);
        if (!below) return failed_with(EXDEV);
        next = *std::move(below);
        folders.clear();
      }
      const auto parts = path_components(next);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      continue;
    }
    if (last) {
      if ((flags & ~(O_PATH | O_NOFOLLOW)) == 0) return Outcome<UniqueFd>::ok(std::move(entry));
      // A link swapped in since answers ELOOP; another entry swapped in is still beneath.
      UniqueFd opened(openat(folder(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY)));
      return opened ? Outcome<UniqueFd>::ok(std::move(opened)) : failed_with(errno);
    }
    if (!S_ISDIR(st.st_mode)) return failed_with(ENOTDIR);
    folders.push_back(std::move(entry));
  }
  // The path ends on a folder reached by "..", a link or nothing at all.
  UniqueFd opened(openat(folder(), ".", flags | O_CLOEXEC));
  return opened ? Outcome<UniqueFd>::ok(std::move(opened)) : failed_with(errno);
}

// `rel` opened beneath the workspace folder. The kernel refuses every absolute link beneath (EXDEV), so a
// path it refuses is walked again by hand unless links are refused anyway.
Outcome<UniqueFd> open_relative(const WorkspaceDir& workspace, const std::string& rel, int flags, std::uint64_t resolve = 0) {
  const int fd = openat2_beneath(workspace.fd(), rel, flags, resolve);
  if (fd >= 0) return Outcome<UniqueFd>::ok(UniqueFd(fd));
  if (errno == EXDEV && (resolve & RESOLVE_NO_SYMLINKS) == 0) return walk_beneath(workspace, rel, flags);
  return failed_with(errno);
}

// The parent of the relative text `rel` (".." components allowed; the kernel keeps them beneath) held
// open, and its final component.
Outcome<EntryAt> parent_of(const WorkspaceDir& workspace, std::string_view rel, std::uint64_t resolve = 0) {
  const auto parts = path_components(rel);
  if (parts.empty()) return Outcome<EntryAt>::fail(kEscapes);
  auto folder = open_relative(workspace, joined(parts, parts.size() - 1), O_PATH | O_DIRECTORY, resolve);
  if (!folder) return Outcome<EntryAt>::fail(folder.error());
  return Outcome<EntryAt>::ok(EntryAt{*std::move(folder), std::string(parts.back())});
}

}  // namespace

Outcome<std::string> path_of_descriptor(int fd) {
  auto path = link_text(AT_FDCWD, "/proc/self/fd/" + std::to_string(fd));
  if (path && (path->empty() || path->front() != '/' || path->ends_with(" (deleted)")))
    return Outcome<std::string>::fail(os_error_text(ENOENT));
  return path;
}

Outcome<WorkspaceDir> WorkspaceDir::open(const std::string& root) {
  UniqueFd fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return Outcome<WorkspaceDir>::fail(last_os_error());
  auto real = path_of_descriptor(fd.get());
  if (!real) return Outcome<WorkspaceDir>::fail(real.error());
  std::string given = root.empty() || root.front() != '/' ? *real : normalised_absolute(root);
  return Outcome<WorkspaceDir>::ok(WorkspaceDir(std::move(fd), std::move(given), *std::move(real)));
}

Outcome<std::string> workspace_relative(const WorkspaceDir& workspace, std::string_view rel_input) {
  using Answer = Outcome<std::string>;
  std::string text(rel_input);
  if (text.find('\0') != std::string::npos) return Answer::fail("invalid path");
  for (char& c : text)
    if (c == '\\') c = '/';
  const auto parts = path_components(text);
  for (std::string_view part : parts)
    if (part == "..") return Answer::fail("invalid path");
  if (text.empty() || text.front() != '/') return Answer::ok(joined(parts, parts.size()));

  // An absolute path counts when it lies below the workspace folder, named as stored or as it really is.
  auto below = below_workspace(workspace, text);
  if (below) return Answer::ok(*std::move(below));
  return Answer::fail(kEscapes);
}

Outcome<UniqueFd> open_beneath(const WorkspaceDir& workspace, std::string_view rel_input, int flags) {
  auto rel = workspace_relative(workspace, rel_input);
  if (!rel) return Outcome<UniqueFd>::fail(rel.error());
  return open_relative(workspace, *rel, flags);
}

Outcome<EntryAt> parent_beneath(const WorkspaceDir& workspace, std::string_view rel_input) {
  const bool absolute = !rel_input.empty() && (rel_input.front() == '/' || rel_input.front() == '\\');
  auto rel = workspace_relative(workspace, rel_input);
  if (!rel && absolute && rel_input.find_first_not_of("/\\.") == std::string_view::npos)
    return Outcome<EntryAt>::fail("no parent");
  if (!rel) return Outcome<EntryAt>::fail(rel.error());
  return parent_of(workspace, *rel);
}

Outcome<EntryAt> write_target(const WorkspaceDir& workspace, std::string_view rel_input) {
  using Answer = Outcome<EntryAt>;
  auto at = parent_beneath(workspace, rel_input);
  if (!at) return at;
  std::string current = *workspace_relative(workspace, rel_input);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? std::move(at) : Answer::fail(last_os_error());
    if (!S_ISLNK(st.st_mode)) return at;
    auto target = link_text(at->folder.get(), at->name);
    if (!target) return Answer::fail(target.error());
    if (target->empty()) return Answer::fail(kEscapes);
    if (target->front() == '/') {
      // An absolute target counts when it lies below the workspace's path.
      auto below = below_workspace(workspace, *target);
      if (!below) return Answer::fail(kEscapes);
      current = *std::move(below);
      if (current.empty()) return Answer::fail("target is a folder");
    } else {
      // A relative target counts from the folder that holds the link.
      const std::size_t cut = current.rfind('/');
      current = (cut == std::string::npos ? std::string() : current.substr(0, cut + 1)) + *target;
    }
    if (names_a_folder(*target)) return Answer::fail("target is a folder");
    at = parent_of(workspace, current);
    if (!at) return at;
  }
  return Answer::fail(os_error_text(ELOOP));
}

Outcome<EntryAt> existing_entry(const WorkspaceDir& workspace, std::string_view rel_input, std::string* path) {
  using Answer = Outcome<EntryAt>;
  auto entry = open_beneath(workspace, rel_input);
  if (!entry) return Answer::fail(entry.error());
  struct stat entry_st {}, root_st {};
  if (fstat(entry->get(), &entry_st) != 0 || fstat(workspace.fd(), &root_st) != 0) return Answer::fail(last_os_error());
  if (same_entry(entry_st, root_st)) return Answer::fail("invalid path");

  // The entry's real parent and name, opened beneath again without links, and checked to be the same entry.
  auto real = path_of_descriptor(entry->get());
  if (!real) return Answer::fail(real.error());
  auto root = path_of_descriptor(workspace.fd());
  if (!root) return Answer::fail(root.error());
  if (!path_within(*root, *real) || real->size() <= root->size()) return Answer::fail(kEscapes);
  auto at = parent_of(workspace, std::string_view(*real).substr(*root == "/" ? 1 : root->size() + 1), RESOLVE_NO_SYMLINKS);
  if (!at) return at;
  struct stat found {};
  if (fstatat(at->folder.get(), at->name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) return Answer::fail(last_os_error());
  if (!same_entry(found, entry_st)) return Answer::fail(os_error_text(ENOENT));
  if (path) *path = *std::move(real);
  return at;
}
}  // namespace qv
