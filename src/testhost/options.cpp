/*
 * Turns the test host's arguments into Options, failing with a message on the first bad or unknown
 * one. Each option takes the following argument as its value. The AI options write straight into
 * options.ai. The four updater options fill one UpdaterSettings, which is checked as a whole and
 * kept only when at least one of them appeared. Numbers are read with from_chars and must use up
 * their whole text.
 */
#include "testhost/options.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "host/manifest.hpp"
#include "updater/minisign.hpp"

namespace qv::testhost {
namespace {
template <class Number>
bool parse_number(std::string_view text, Number& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Both checks matter: from_chars stops at the first non-digit, so "80x" would otherwise pass as
  // 80, and an empty or out-of-range text gives a non-zero errc.
  return error == std::errc() && end == text.data() + text.size();
}

bool parse_port(const std::string& text, int& port) { return parse_number(text, port) && port >= 0 && port <= 65535; }

// "CHECK,MODELS,CHAT": three whole numbers of seconds, each at least 1.
bool parse_ai_timeouts(const std::string& text, AiSettings& ai) {
  std::chrono::seconds* slots[] = {&ai.check_timeout, &ai.models_timeout, &ai.chat_timeout};
  std::string_view rest = text;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto comma = rest.find(',');
    // A comma must follow the first two numbers and must not follow the third: "5,10,60" passes,
    // "5,10" fails at the second number, and "5,10,60,7" fails at the third.
    if ((comma == std::string_view::npos) != (i == 2)) return false;
    long seconds = 0;
    // substr(0, npos) takes the whole rest for the last number; zero or a negative number is
    // refused.
    if (!parse_number(rest.substr(0, comma), seconds) || seconds < 1) return false;
    *slots[i] = std::chrono::seconds(seconds);
    if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
  }
  return true;
}

Outcome<void> parse_ai_base(const std::string& text, AiSettings& ai) {
  const auto equals = text.find('=');
  if (equals == std::string::npos) return Outcome<void>::fail("--ai-base takes ID=URL");
  // The text before the first '=' is the ID and everything after it the URL, so a URL with its own
  // '=' stays whole.
  if (auto overridden = override_service_base(ai, text.substr(0, equals), text.substr(equals + 1)); !overridden)
    return Outcome<void>::fail("--ai-base: " + overridden.error());
  return Outcome<void>::ok();
}
// The four updater options go together: an endpoint on this machine, a minisign key and the file to replace.
Outcome<void> check_updater(const UpdaterSettings& updater) {
  using Checked = Outcome<void>;
  if (updater.endpoint.empty()) return Checked::fail("the updater options need --update-endpoint");
  if (!updater.endpoint.starts_with("https://127.0.0.1:") && !updater.endpoint.starts_with("https://127.0.0.1/"))
    return Checked::fail("--update-endpoint takes an https URL on 127.0.0.1");
  if (!read_minisign_public_key(updater.pubkey))
    return Checked::fail("--update-pubkey takes the Base64 of a minisign public-key file");
  if (updater.install_path.empty()) return Checked::fail("the updater options need --update-install");
  return Checked::ok();
}
}  // namespace

Outcome<Options> parse_options(const std::vector<std::string>& args) {
  using Parsed = Outcome<Options>;
  Options options;
  // Starts with the program's own manifest version and a 30-second duration; the updater options
  // below fill the text fields.
  UpdaterSettings updater{"", "", AppManifest().version, "", "", std::chrono::seconds(30)};
  bool updater_given = false;
  const auto update_texts = std::initializer_list<std::pair<const char*, std::string*>>{
      {"--update-endpoint", &updater.endpoint},
      {"--update-pubkey", &updater.pubkey},
      {"--update-ca", &updater.ca_file},
      {"--update-install", &updater.install_path}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument by advancing i, so the loop skips it; at the end of the list it
    // gives nullopt instead.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--port") {
      auto v = value();
      if (!v || !parse_port(*v, options.port)) return Parsed::fail("--port takes a number from 0 to 65535");
    } else if (arg == "--ai-base") {
      auto v = value();
      if (!v) return Parsed::fail("--ai-base takes ID=URL");
      if (auto parsed = parse_ai_base(*v, options.ai); !parsed) return Parsed::fail(parsed.error());
    } else if (arg == "--ai-ca") {
      auto v = value();
      if (!v || v->empty()) return Parsed::fail("--ai-ca takes a certificate file");
      options.ai.ca_file = *v;
    } else if (arg == "--ai-timeouts") {
      auto v = value();
      if (!v || !parse_ai_timeouts(*v, options.ai))
        return Parsed::fail("--ai-timeouts takes CHECK,MODELS,CHAT in whole seconds");
    } else if (arg == "--ai-tick-ms") {
      auto v = value();
      long ms = 0;
      if (!v || !parse_number(std::string_view(*v), ms) || ms < 1)
        return Parsed::fail("--ai-tick-ms takes a number of milliseconds");
      options.ai.wait_tick = std::chrono::milliseconds(ms);
    } else if (auto slot = std::find_if(update_texts.begin(), update_texts.end(),
                                        [&](const auto& entry) { return arg == entry.first; });
               slot != update_texts.end()) {
      auto v = value();
      if (!v || v->empty()) return Parsed::fail(arg + " takes a value");
      *slot->second = *v;
      // Any one updater option turns on the whole group, so a lone --update-ca still meets the
      // full check below.
      updater_given = true;
    } else {
      return Parsed::fail("unknown option " + arg);
    }
  }
  // Checked after the loop, so the updater options may come in any order; without any of them
  // options.updater stays empty.
  if (updater_given) {
    if (auto checked = check_updater(updater); !checked) return Parsed::fail(checked.error());
    options.updater = std::move(updater);
  }
  return Parsed::ok(std::move(options));
}
}  // namespace qv::testhost
