#pragma once
#include <string>
#include <vector>

#include "ai/ai_settings.hpp"
#include "base/outcome.hpp"

namespace qv::testhost {
struct Options {
  int port = 0;
  AiSettings ai;  // --ai-base ID=URL (loopback only), --ai-ca FILE, --ai-timeouts C,M,CHAT, --ai-tick-ms N
};

// Reads the command line; an error text for a bad one.
Outcome<Options> parse_options(const std::vector<std::string>& args);
}  // namespace qv::testhost
