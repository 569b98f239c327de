#pragma once
#include <string>
#include <vector>

#include "ai/ai_providers.hpp"
#include "base/json.hpp"

namespace qv {
extern const char* const SYSTEM_PROMPT;

// The entries shaped like a chat message ("user" or "assistant" role, text content), in order.
std::vector<json> chat_messages_of(const json& messages);
// The last `count` entries, or all of them when there are fewer.
std::vector<json> last_entries(const std::vector<json>& entries, std::size_t count);

// The system message with the service's share of the context.
json system_message(const AiProvider& provider, const std::string& context);
// The body of one chat call; members in ascending key order.
json chat_request(const AiProvider& provider, const std::string& model, const std::string& context,
                  const std::vector<json>& history);
}  // namespace qv
