// A snapshot that a window probe took with webkit_web_view_get_snapshot, written out as PNG.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace qv::probe {
// Writes the snapshot to `path`; false when the file could not be written. No snapshot: `fail("snapshot", error)`,
// which does not return.
template <typename Fail>
bool snapshot_to_png(GObject* view, GAsyncResult* result, const std::string& path, Fail fail) {
  GError* error = nullptr;
  GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!texture) fail("snapshot", error);
  const bool saved = gdk_texture_save_to_png(texture, path.c_str());
  g_object_unref(texture);
  return saved;
}
}  // namespace qv::probe
