#include "base/workspace_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/atomic_write.hpp"

namespace qv {
Outcome<EntryAt> workspace_write_entry(const WorkspaceDir& workspace, std::string_view rel_path) {
  auto at = write_target(workspace, rel_path);
  if (!at) return at;
  struct stat st {};
  if (fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return Outcome<EntryAt>::fail("target is a folder");
    // A pipe, socket or device at the name is left alone rather than replaced by a file.
    if (!S_ISREG(st.st_mode)) return Outcome<EntryAt>::fail("not a regular file");
  }
  return at;
}

Outcome<void> write_workspace_file(const WorkspaceDir& workspace, std::string_view rel_path, std::string_view bytes) {
  auto at = workspace_write_entry(workspace, rel_path);
  if (!at) return Outcome<void>::fail(at.error());
  return write_atomically_at(at->folder.get(), at->name, bytes);
}
}  // namespace qv
