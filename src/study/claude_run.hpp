#pragma once
#include <string>

#include "base/outcome.hpp"

namespace qv {
class App;

// Runs the Claude Code tool once in the workspace with `prompt` on its standard input and answers its
// answer text. Blocks until the tool has ended, without limit: run it as a job.
Outcome<std::string> run_claude_prompt(App& app, const std::string& prompt);
}  // namespace qv
