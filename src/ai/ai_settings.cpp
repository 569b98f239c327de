/*
 * Checks that a service override points only at this machine, then builds request URLs from either
 * that override or the service's built-in host. override_service_base strips the scheme and one
 * trailing slash, and what remains must be a loopback host with an optional numeric port; the URL
 * is stored without the slash so that the paths join onto it cleanly.
 */
#include "ai/ai_settings.hpp"

#include <cctype>
#include <string_view>

namespace qv {
namespace {
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool is_loopback_ipv4(std::string_view host) {
  int parts = 0;
  while (!host.empty()) {
    auto dot = host.find('.');
    std::string_view part = host.substr(0, dot);
    if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
    if (host.empty()) return false;
  }
  return parts == 4;
}

// Splits off the port at "[::1]" or at the first colon: "localhost:8080" gives the port ":8080",
// "localhost:" fails for having no digits, and the six-character cap allows at most five digits.
bool is_loopback_authority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with("[::1]")) {
    host = authority.substr(0, 5);
    port = authority.substr(5);
  } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon);
  }
  if (!port.empty() && (port[0] != ':' || !all_digits(port.substr(1)) || port.size() > 6)) return false;
  return host == "[::1]" || host == "localhost" || is_loopback_ipv4(host);
}

std::string base_of(const AiSettings& settings, const AiProvider& provider) {
  auto it = settings.base_overrides.find(provider.id);
  return it == settings.base_overrides.end() ? provider.api_host : it->second;
}
}  // namespace

Outcome<void> override_service_base(AiSettings& settings, const std::string& id, const std::string& url) {
  if (!find_provider(id)) return Outcome<void>::fail("unknown AI service id: " + id);
  std::string_view rest = url;
  if (rest.starts_with("https://"))
    rest.remove_prefix(8);
  else if (rest.starts_with("http://"))
    rest.remove_prefix(7);
  else
    return Outcome<void>::fail("not an http or https URL: " + url);
  // Only one trailing slash is dropped; anything else after the authority, such as a path, fails
  // the loopback check.
  if (rest.ends_with("/")) rest.remove_suffix(1);
  if (!is_loopback_authority(rest)) return Outcome<void>::fail("not a loopback URL without a path: " + url);
  settings.base_overrides[id] = std::string(url.substr(0, url.size() - (url.ends_with("/") ? 1 : 0)));
  return Outcome<void>::ok();
}

std::string chat_url(const AiSettings& settings, const AiProvider& provider) {
  return base_of(settings, provider) + provider.chat_path;
}

std::string check_url(const AiSettings& settings, const AiProvider& provider) {
  return base_of(settings, provider) + provider.check_path;
}
}  // namespace qv
