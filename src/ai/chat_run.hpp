#pragma once
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
class App;

struct ChatInput {
  std::vector<std::string> provider_ids;
  std::string request_id;
  json messages;
  std::string context;
};

// `run_chat`: asks the usable services in order until one answers, streaming its answer as "ai-chunk"
// events. Succeeds after an answer or a cancellation, else fails with the error text. Blocks: run it on
// the pool.
Outcome<void> run_chat(App& app, const ChatInput& input);
}  // namespace qv
