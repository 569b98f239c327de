#pragma once

// Hosts and keys chosen for this build; they are settings, not logic.
namespace qv::build_settings {
inline constexpr const char* font_styles_host = "https://fonts.googleapis.com";
inline constexpr const char* font_files_host = "https://fonts.gstatic.com";
}  // namespace qv::build_settings
