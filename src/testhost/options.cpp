#include "testhost/options.hpp"

#include <charconv>

namespace qv::testhost {
namespace {
bool parse_port(const std::string& text, int& port) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return error == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}
}  // namespace

std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--port") {
      auto v = value();
      if (!v || !parse_port(*v, options.port)) return "--port takes a number from 0 to 65535";
    } else {
      return "unknown option " + arg;
    }
  }
  return std::nullopt;
}
}  // namespace qv::testhost
