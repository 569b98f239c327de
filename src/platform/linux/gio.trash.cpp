#include <gio/gio.h>

#include "platform/linux/trash.hpp"

namespace qv {
std::optional<std::string> move_to_trash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool moved = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (moved) return std::nullopt;
  std::string text = std::string("move to trash failed: ") + error->message;
  g_error_free(error);
  return text;
}
}  // namespace qv
