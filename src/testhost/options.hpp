#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qv::testhost {
struct Options {
  int port = 0;
};

// Reads the command line; an error text for a bad one.
std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options);
}  // namespace qv::testhost
