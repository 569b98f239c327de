/*
 * Moves the file or folder at `path` to the desktop trash through GIO, and fails with GIO's error
 * text when it cannot.
 */
#include <gio/gio.h>

#include "base/glib_handle.hpp"
#include "platform/linux/trash.hpp"

namespace qv {
Outcome<void> move_to_trash(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GErrorSlot error;
  if (g_file_trash(file.get(), nullptr, error.out())) return Outcome<void>::ok();
  return Outcome<void>::fail("move to trash failed: " + error.message());
}
}  // namespace qv
