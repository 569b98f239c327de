#pragma once
#include <fcntl.h>

#include <string>
#include <string_view>

#include "base/handle.hpp"
#include "base/outcome.hpp"

namespace qv {
// The workspace folder held open for one command. Every path from the page is opened beneath it by the
// kernel (openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS), so a folder or link swapped in while the
// command runs can never take it outside: links that stay inside are followed, a link that leads out
// answers "path escapes workspace". The kernel refuses every absolute link beneath; a path it refuses is
// walked again one component at a time from the held folder, and an absolute link to a place below the
// workspace's path is followed there. Commands then act on the held parent folder and the final name,
// never on a path string.
class WorkspaceDir {
 public:
  // Opens `root` (links followed); fails with the OS error text.
  static Outcome<WorkspaceDir> open(const std::string& root);

  int fd() const { return fd_.get(); }
  // The folder's path as given (normalised) and as it really is (what the kernel reports for it).
  const std::string& given_path() const { return given_; }
  const std::string& real_path() const { return real_path_; }

 private:
  WorkspaceDir(UniqueFd fd, std::string given, std::string real)
      : fd_(std::move(fd)), given_(std::move(given)), real_path_(std::move(real)) {}
  UniqueFd fd_;
  std::string given_;
  std::string real_path_;
};

// A page path as the workspace-relative text the kernel resolves: "\" read as "/", a ".." component
// refused with "invalid path", a U+0000 with "invalid path", an absolute path below the workspace folder
// (as given or as real) made relative, any other absolute path "path escapes workspace". "" is the folder.
Outcome<std::string> workspace_relative(const WorkspaceDir& workspace, std::string_view rel_input);

// An existing entry, links inside the workspace followed, opened with `flags` (O_PATH when only its
// identity or kind is needed). The workspace folder itself is "" and opens too.
Outcome<UniqueFd> open_beneath(const WorkspaceDir& workspace, std::string_view rel_input, int flags = O_PATH);

// One entry by its held parent folder and its final name.
struct EntryAt {
  UniqueFd folder;   // the parent, opened beneath the workspace (O_PATH | O_DIRECTORY)
  std::string name;  // one component, never "", "." or ".."
};

// The parent folder of `rel_input` held open and the final name as given (not resolved; it need not
// exist). "no parent" for a bare "/", "path escapes workspace" for the workspace folder itself.
Outcome<EntryAt> parent_beneath(const WorkspaceDir& workspace, std::string_view rel_input);

// Where a write to `rel_input` lands: as parent_beneath, but a link at the final name is followed while it
// leads inside (to an existing file or to nothing), so the answer's name is never a link. A link whose
// target is the workspace folder or names a folder by "." or ".." answers "target is a folder".
Outcome<EntryAt> write_target(const WorkspaceDir& workspace, std::string_view rel_input);

// An existing entry with every link followed, as its real parent folder and real name: what a rename or a
// move to the Trash acts on. The workspace folder itself is "invalid path". `path` receives the entry's
// real path at the moment it was found, for the one caller that must hand over a path.
Outcome<EntryAt> existing_entry(const WorkspaceDir& workspace, std::string_view rel_input, std::string* path = nullptr);

// The real path the kernel reports for an open descriptor; fails for a deleted entry.
Outcome<std::string> path_of_descriptor(int fd);
}  // namespace qv
