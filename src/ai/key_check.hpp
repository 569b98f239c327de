#pragma once
#include <optional>
#include <string>

#include "ai/ai_providers.hpp"
#include "ai/ai_settings.hpp"

namespace qv {
// `check_and_save_key`: tries the key against its service and stores it unless the service turns it down.
// Nothing on success, else the error text. Blocks: run it on the pool.
std::optional<std::string> check_and_save_key(const AiSettings& settings, const AiProvider& provider,
                                              const std::string& key);
}  // namespace qv
