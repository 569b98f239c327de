#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/handle.hpp"
#include "base/os_error.hpp"
#include "base/paths.hpp"
#include "core/app.hpp"
#include "files/file_command_groups.hpp"
#include "files/workspace_root.hpp"

namespace qv {
namespace {
const char* const kIntoItself = "cannot import a folder into itself";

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

// Copies the regular file open as `fd` to `name` in the held folder `target_fd`.
Outcome<void> copy_file(int fd, int target_fd, const std::string& name) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Outcome<void>::fail(last_os_error());
  if (!S_ISREG(st.st_mode)) return Outcome<void>::fail("not a regular file");
  return copy_atomically_at(fd, target_fd, name);
}

// A link below a picked folder is copied as the link it is (as `cp -R` does), never as what it points at:
// the user picked the folder, not the places its links lead to.
Outcome<void> copy_link(int source_fd, const std::string& name, int target_fd) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlinkat(source_fd, name.c_str(), target.data(), target.size());
  if (length < 0) return Outcome<void>::fail(last_os_error());
  target.resize(static_cast<std::size_t>(length));
  if (symlinkat(target.c_str(), target_fd, name.c_str()) != 0) return Outcome<void>::fail(last_os_error());
  return Outcome<void>::ok();
}

// Copies the open source folder `source_fd` into the new folder `name` of the held folder `target_fd`.
// Links are not followed, so the copy can meet no folder twice.
Outcome<void> copy_folder(int source_fd, int target_fd, const std::string& name) {
  if (mkdirat(target_fd, name.c_str(), 0777) != 0) return Outcome<void>::fail(last_os_error());
  UniqueFd made(openat(target_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!made) return Outcome<void>::fail(last_os_error());

  std::vector<std::string> names;
  {
    UniqueDir listing = directory_stream(UniqueFd(fcntl(source_fd, F_DUPFD_CLOEXEC, 0)));
    if (!listing) return Outcome<void>::fail(last_os_error());
    errno = 0;
    while (dirent* entry = readdir(listing.get())) {
      std::string entry_name = entry->d_name;
      if (entry_name != "." && entry_name != "..") names.push_back(std::move(entry_name));
    }
    if (errno != 0) return Outcome<void>::fail(last_os_error());
  }

  for (const auto& child : names) {
    struct stat st {};
    Outcome<void> copied = Outcome<void>::ok();
    if (fstatat(source_fd, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      copied = Outcome<void>::fail(last_os_error());
    } else if (S_ISLNK(st.st_mode)) {
      copied = copy_link(source_fd, child, made.get());
    } else {
      const int flags = S_ISDIR(st.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK;
      UniqueFd opened(openat(source_fd, child.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
      if (!opened)
        copied = Outcome<void>::fail(last_os_error());
      else if (S_ISDIR(st.st_mode))
        copied = copy_folder(opened.get(), made.get(), child);
      else
        copied = copy_file(opened.get(), made.get(), child);
    }
    if (!copied) return copied;
  }
  return Outcome<void>::ok();
}

// One picked source, followed if it is itself a link, copied to `name` in the held destination folder.
Outcome<void> import_one(const std::string& source, int destination_fd, const std::string& destination_path,
                         const std::string& name) {
  UniqueFd fd(open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return Outcome<void>::fail(last_os_error());
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return Outcome<void>::fail(last_os_error());
  if (!S_ISDIR(st.st_mode)) return copy_file(fd.get(), destination_fd, name);
  // A folder that holds the destination would have the copy descend into its own output.
  auto real = path_of_descriptor(fd.get());
  if (!real) return Outcome<void>::fail(real.error());
  if (path_within(*real, destination_path)) return Outcome<void>::fail(kIntoItself);
  return copy_folder(fd.get(), destination_fd, name);
}

Answer import_paths(App& app, const Args& args) {
  std::string rel_dest = args.text("relDest");
  const auto sources = args.text_list("paths");
  auto workspace = open_workspace(app);
  if (!workspace) return Answer::error(workspace.error());
  rel_dest.erase(0, std::min(rel_dest.find_first_not_of('/'), rel_dest.size()));
  auto destination = open_beneath(*workspace, rel_dest);
  if (!destination) return Answer::error(destination.error());
  struct stat st {};
  if (fstat(destination->get(), &st) != 0 || !S_ISDIR(st.st_mode)) return Answer::error("destination is not a folder");
  auto destination_path = path_of_descriptor(destination->get());
  if (!destination_path) return Answer::error(destination_path.error());

  json names = json::array();
  for (const auto& source : sources) {
    if (source.find('\0') != std::string::npos) return Answer::error("invalid path");
    auto name = final_name(source);
    if (!name) continue;
    std::string candidate = *name;
    for (unsigned long n = 1; fstatat(destination->get(), candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n)
      candidate = numbered(*name, n);
    if (auto copied = import_one(source, destination->get(), *destination_path, candidate); !copied)
      return Answer::error(copied.error());
    names.push_back(candidate);
  }
  return Answer::success(std::move(names));
}
}  // namespace

void register_import_paths(CommandTable& table) {
  table.add({"import_paths", {{"relDest", ArgKind::text}, {"paths", ArgKind::text_list}}, RunOn::main, import_paths});
}
}  // namespace qv
