#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "base/outcome.hpp"

namespace qv {
// Replaces `name` inside the open folder `dir_fd` with `bytes` through a new file in the same folder,
// written nameless (O_TMPFILE where the file system has it), flushed, and then given a name and renamed
// over the old one, so a reader or a crash never sees half a file and a killed save leaves no stray file.
// The temporary name is ".{name}.quorvella-tmp"; one left there is this writer's and is removed by the
// next save of `name`. An existing file's permission bits are kept; a new file gets 0666 less the umask.
// A link at `name` is replaced, never followed. Fails with the OS error text; the old file is then untouched.
Outcome<void> write_atomically_at(int dir_fd, const std::string& name, std::string_view bytes);

// The same, but only when nothing (not even a dangling link) stands at `name`: then "File exists (os error
// 17)" is the failure and nothing is written.
Outcome<void> create_atomically_at(int dir_fd, const std::string& name, std::string_view bytes);

// Copies the open file `source_fd` (read from its current offset) to `name` in the same way and only when
// nothing stands there; the copy takes the source's permission bits.
Outcome<void> copy_atomically_at(int source_fd, int dir_fd, const std::string& name);

// The same as write_atomically_at for a path; its folder must exist.
Outcome<void> write_atomically(const std::filesystem::path& path, std::string_view bytes);

// The same as write_atomically with the rest of the open file `source_fd` (read from its current offset).
Outcome<void> copy_over_atomically(int source_fd, const std::filesystem::path& path);
}  // namespace qv
