/*
 * Maps file extensions to media types from one table. Each row says which protocol knows it: the
 * app-page protocol, the local-file protocol, or both.
 */
#include "host/content_types.hpp"

namespace qv {
namespace {
enum Known : unsigned { kAppPage = 1, kLocalFile = 2, kBoth = kAppPage | kLocalFile };

struct ContentType {
  std::string_view extension;
  std::string_view type;
  unsigned known_by;
};

// Rows are matched in order and compared as given, so "PNG" matches nothing. "htm" and most media
// types are known only to local files, while "mjs" is known only to the app.
constexpr ContentType kContentTypes[] = {
    {"html", "text/html", kBoth},          {"htm", "text/html", kLocalFile},
    {"js", "text/javascript", kBoth},      {"mjs", "text/javascript", kAppPage},
    {"css", "text/css", kBoth},            {"json", "application/json", kBoth},
    {"svg", "image/svg+xml", kBoth},       {"csv", "text/csv", kBoth},
    {"txt", "text/plain", kBoth},          {"pdf", "application/pdf", kLocalFile},
    {"png", "image/png", kLocalFile},      {"jpg", "image/jpeg", kLocalFile},
    {"jpeg", "image/jpeg", kLocalFile},    {"gif", "image/gif", kLocalFile},
    {"webp", "image/webp", kLocalFile},    {"bmp", "image/bmp", kLocalFile},
    {"ico", "image/x-icon", kLocalFile},   {"avif", "image/avif", kLocalFile},
    {"mp3", "audio/mpeg", kLocalFile},     {"wav", "audio/wav", kLocalFile},
    {"ogg", "audio/ogg", kLocalFile},      {"m4a", "audio/mp4", kLocalFile},
    {"flac", "audio/flac", kLocalFile},    {"aac", "audio/aac", kLocalFile},
    {"mp4", "video/mp4", kBoth},           {"m4v", "video/mp4", kLocalFile},
    {"webm", "video/webm", kLocalFile},    {"mov", "video/quicktime", kLocalFile},
};
}  // namespace

std::optional<std::string_view> file_extension(std::string_view name) {
  // Searching for the last '.' or '/' shows whether the final component has a dot. "a.b/c" stops
  // at '/' and gives none, "dir/x.tar.gz" gives "gz", and "x." gives an empty extension.
  const std::size_t cut = name.find_last_of("./");
  if (cut == std::string_view::npos || name[cut] != '.') return std::nullopt;
  return name.substr(cut + 1);
}

std::optional<std::string_view> known_content_type(std::string_view extension, ContentKinds kinds) {
  const unsigned wanted = kinds == ContentKinds::app_page ? kAppPage : kLocalFile;
  for (const auto& known : kContentTypes)
    if ((known.known_by & wanted) && known.extension == extension) return known.type;
  return std::nullopt;
}
}  // namespace qv
