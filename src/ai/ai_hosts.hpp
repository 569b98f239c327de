#pragma once

// Hosts chosen for this build; they are settings, not logic.
namespace qv::build_settings {
// The AI services' API hosts; a key is only ever sent to its own service's host.
namespace ai_hosts {
inline constexpr const char* gemini = "https://generativelanguage.googleapis.com";
inline constexpr const char* groq = "https://api.groq.com";
inline constexpr const char* openrouter = "https://openrouter.ai";
inline constexpr const char* sambanova = "https://api.sambanova.ai";
inline constexpr const char* nvidia = "https://integrate.api.nvidia.com";
inline constexpr const char* mistral = "https://api.mistral.ai";
}  // namespace ai_hosts
}  // namespace qv::build_settings
