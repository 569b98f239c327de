#include "study/study_commands.hpp"

#include "core/app.hpp"
#include "study/claude_run.hpp"

namespace qv {
namespace {
Answer study_generate(App& app, const Args& args) {
  auto answer = run_claude_prompt(app, args.text("prompt"));
  if (!answer) return Answer::error(answer.error());
  return Answer::success(*answer);
}
}  // namespace

// A run takes minutes, so it is a job of its own.
void register_study_commands(CommandTable& table) {
  table.add({"study_generate", {{"prompt", ArgKind::text}}, RunOn::job, study_generate});
}
}  // namespace qv
