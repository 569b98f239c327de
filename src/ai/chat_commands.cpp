/*
 * Registers ai_chat, which runs a chat as a job, and ai_cancel, which runs on the main thread and
 * only marks a request id for the running chat to notice.
 */
#include "ai/ai_command_groups.hpp"
#include "ai/ai_state.hpp"
#include "ai/chat_run.hpp"
#include "core/app.hpp"

namespace qv {
namespace {
Answer chat(App& app, const Args& args) {
  const ChatInput input{args.text_list("providerIds"), args.text("requestId"), args.value("messages"),
                        args.text("context")};
  const auto ran = run_chat(app, input);
  // Cleared after every run, so a cancellation does not carry over to a later request with the
  // same id.
  ai_state(app).cancelled.remove(input.request_id);
  return Answer::from(ran);
}

Answer cancel(App& app, const Args& args) {
  ai_state(app).cancelled.add(args.text("requestId"));
  return Answer::success();
}
}  // namespace

void register_chat_commands(CommandTable& table) {
  table.add({"ai_chat",
             {{"providerIds", ArgKind::text_list},
              {"requestId", ArgKind::text},
              {"messages", ArgKind::json_array},
              {"context", ArgKind::text}},
             RunOn::job,
             chat});
  table.add({"ai_cancel", {{"requestId", ArgKind::text}}, RunOn::main, cancel});
}
}  // namespace qv
