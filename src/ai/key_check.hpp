#pragma once
#include <string>

#include "ai/ai_providers.hpp"
#include "ai/ai_settings.hpp"
#include "base/outcome.hpp"

namespace qv {
// `check_and_save_key`: tries the key against its service and stores it unless the service turns it down.
// Fails with the error text. Blocks: run it on the pool.
Outcome<void> check_and_save_key(const AiSettings& settings, const AiProvider& provider, const std::string& key);
}  // namespace qv
