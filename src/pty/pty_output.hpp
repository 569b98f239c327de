#pragma once
#include <cstdint>
#include <string>

#include "base/json.hpp"

namespace qv {
// The payload of "pty-output": the text of one read of a session's terminal.
struct PtyOutput {
  std::uint32_t id;
  std::string chunk;
};

inline void to_json(json& out, const PtyOutput& output) { out = {{"id", output.id}, {"chunk", output.chunk}}; }
}  // namespace qv
