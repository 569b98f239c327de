#pragma once
#include <string>
#include <vector>

#include "ai/ai_providers.hpp"

namespace qv {
struct AiState;

// The first listed id that contains a preferred entry (entries in their order outrank the list's order) and
// no excluded word, compared in lower case; else the service's default model.
std::string pick_model(const AiProvider& provider, const std::vector<std::string>& listed_ids);

// The model for a chat with this service: its default, or for services that pick from their list the cached
// choice, made from the models list on first use. Blocks on the network the first time.
std::string chat_model(AiState& state, const AiProvider& provider, const std::string& key);
}  // namespace qv
