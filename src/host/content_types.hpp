#pragma once
#include <optional>
#include <string_view>

namespace qv {
// Each protocol knows its own kinds: the app protocol those the page's build is made of, the local-file
// protocol the media and documents a workspace shows. Any other file is kUnknownContentType.
enum class ContentKinds { app_page, local_file };

inline constexpr std::string_view kUnknownContentType = "application/octet-stream";

// The text after the last "." of the last component of `name`; none when that component has no ".".
std::optional<std::string_view> file_extension(std::string_view name);

// The media type of `extension` (without its dot, compared as given) when `kinds` knows it.
std::optional<std::string_view> known_content_type(std::string_view extension, ContentKinds kinds);
}  // namespace qv
