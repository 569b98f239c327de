#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"

namespace qv {
class App;

struct ChatInput {
  std::vector<std::string> provider_ids;
  std::string request_id;
  json messages;
  std::string context;
};

// `run_chat`: asks the usable services in order until one answers, streaming its answer as "ai-chunk"
// events. None after an answer or a cancellation, else the error text. Blocks: run it on the pool.
std::optional<std::string> run_chat(App& app, const ChatInput& input);
}  // namespace qv
