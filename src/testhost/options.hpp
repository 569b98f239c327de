#pragma once
#include <string>
#include <vector>

#include <optional>

#include "ai/ai_settings.hpp"
#include "base/outcome.hpp"
#include "updater/updater.hpp"

namespace qv::testhost {
struct Options {
  int port = 0;
  AiSettings ai;  // --ai-base ID=URL (loopback only), --ai-ca FILE, --ai-timeouts C,M,CHAT, --ai-tick-ms N
  // The real updater instead of the stand-in: --update-endpoint URL (https on 127.0.0.1), --update-pubkey
  // TEXT, --update-install FILE, and --update-ca FILE; the version is the program's own.
  std::optional<UpdaterSettings> updater;
};

// Reads the command line; an error text for a bad one.
Outcome<Options> parse_options(const std::vector<std::string>& args);
}  // namespace qv::testhost
