#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/handle.hpp"
#include "base/os_error.hpp"
#include "base/paths.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_paths.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
const char* const kIntoItself = "cannot import a folder into itself";

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The last component of a source path; none for a root or a path that ends in "..".
std::optional<std::string> final_name(const std::string& path) {
  const auto parts = path_components(path);
  if (parts.empty() || parts.back() == "..") return std::nullopt;
  return std::string(parts.back());
}

// "report.pdf" → "report (n).pdf"; "Week 1" → "Week 1 (n)"; ".env" → ".env (n)".
std::string numbered(const std::string& name, unsigned long n) {
  const std::size_t dot = name.rfind('.');
  const std::string counter = " (" + std::to_string(n) + ")";
  if (dot == std::string::npos || dot == 0) return name + counter;
  return name.substr(0, dot) + counter + name.substr(dot);
}

Outcome<void> copy_file(const std::string& source, const std::string& folder, const std::string& name) {
  UniqueFd fd(open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return Outcome<void>::fail(last_os_error());
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return Outcome<void>::fail(last_os_error());
  if (!S_ISREG(st.st_mode)) return Outcome<void>::fail("not a regular file");
  auto target = open_folder(folder);
  if (!target) return Outcome<void>::fail(target.error());
  return copy_atomically_at(fd.get(), target->get(), name);
}

// Copies one source folder into the workspace. A folder that holds the destination, or is met again through
// a link below itself, would have the copy descend into its own output, so it is refused.
class FolderCopy {
 public:
  explicit FolderCopy(std::string destination) : destination_(std::move(destination)) {}

  Outcome<void> copy(const std::string& source, const std::string& target) {
    auto real = canonical_path(source);
    if (!real) return Outcome<void>::fail(real.error());
    if (path_within(*real, destination_) || std::find(open_.begin(), open_.end(), *real) != open_.end())
      return Outcome<void>::fail(kIntoItself);
    if (auto made = create_folder_with_parents(target); !made) return made;

    std::vector<std::string> names;
    {
      UniqueDir folder(opendir(source.c_str()));
      if (!folder) return Outcome<void>::fail(last_os_error());
      errno = 0;
      while (dirent* entry = readdir(folder.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
      }
      if (errno != 0) return Outcome<void>::fail(last_os_error());
    }

    open_.push_back(*real);
    Outcome<void> copied = Outcome<void>::ok();
    for (const auto& name : names) {
      const std::string child = source + "/" + name;
      struct stat st {};
      if (stat(child.c_str(), &st) != 0)
        copied = Outcome<void>::fail(last_os_error());
      else if (S_ISDIR(st.st_mode))
        copied = copy(child, target + "/" + name);
      else
        copied = copy_file(child, target, name);
      if (!copied) break;
    }
    open_.pop_back();
    return copied;
  }

 private:
  std::string destination_;
  std::vector<std::string> open_;  // the source folders being copied, outermost first
};

Answer import_paths(App& app, const Args& args) {
  std::string rel_dest = args.text("relDest");
  const auto sources = args.text_list("paths");
  auto root = require_workspace(app);
  if (!root) return Answer::error(root.error());
  rel_dest.erase(0, std::min(rel_dest.find_first_not_of('/'), rel_dest.size()));
  auto destination = resolve_in_workspace(*root, rel_dest, true);
  if (!destination) return Answer::error(destination.error());
  struct stat st {};
  if (stat(destination->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Answer::error("destination is not a folder");

  json names = json::array();
  for (const auto& source : sources) {
    auto name = final_name(source);
    if (!name) continue;
    std::string candidate = *name;
    for (unsigned long n = 1; exists(*destination + "/" + candidate); ++n) candidate = numbered(*name, n);

    Outcome<void> copied = Outcome<void>::ok();
    if (stat(source.c_str(), &st) != 0)
      copied = Outcome<void>::fail(last_os_error());
    else if (S_ISDIR(st.st_mode))
      copied = FolderCopy(*destination).copy(source, *destination + "/" + candidate);
    else
      copied = copy_file(source, *destination, candidate);
    if (!copied) return Answer::error(copied.error());
    names.push_back(candidate);
  }
  return Answer::success(std::move(names));
}
}  // namespace

void register_import_paths(CommandTable& table) {
  table.add({"import_paths", {{"relDest", ArgKind::text}, {"paths", ArgKind::text_list}}, RunOn::main, import_paths});
}
}  // namespace qv
