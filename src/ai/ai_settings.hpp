#pragma once
#include <chrono>
#include <map>
#include <string>

#include "ai/ai_providers.hpp"

namespace qv {
// How the assistant reaches its services. The program uses the defaults: the compiled-in HTTPS hosts and
// the system's trust store. Tests and the test host point services at local fakes.
struct AiSettings {
  std::map<std::string, std::string> base_overrides;  // service id -> loopback base URL
  std::string ca_file;                                 // extra trust anchors; empty for the system's
  std::chrono::seconds check_timeout{25};
  std::chrono::seconds models_timeout{15};
  std::chrono::seconds chat_timeout{120};
  std::chrono::milliseconds wait_tick{250};
};

// Points a known service at a loopback base URL (http or https, host 127.x.x.x, localhost or [::1], an
// optional port, no path); fails with the error text when the URL or id is not acceptable.
Outcome<void> override_service_base(AiSettings& settings, const std::string& id, const std::string& url);

std::string chat_url(const AiSettings& settings, const AiProvider& provider);
std::string check_url(const AiSettings& settings, const AiProvider& provider);
}  // namespace qv
