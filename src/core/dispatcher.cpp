#include "core/dispatcher.hpp"

#include "core/app.hpp"

namespace qv {
namespace {
Answer run_checked(App& app, const CommandSpec& command, const json& args) {
  if (auto problem = check_args(command.name, command.args, args)) return Answer::error(*problem);
  return command.body(app, Args(args));
}
}  // namespace

bool dispatch_command(App& app, Request& request) {
  const CommandSpec* command = app.commands.find(request.name);
  if (!command) return false;
  if (command->runs == RunOn::main) {
    request.respond(run_checked(app, *command, request.args), 0);
    return true;
  }
  app.pool.submit([&app, command, args = std::move(request.args), respond = std::move(request.respond)] {
    Answer answer = run_checked(app, *command, args);
    std::uint64_t through = EventHub::last_sent_by_this_thread();
    app.main_queue.post([respond, answer = std::move(answer), through] { respond(answer, through); });
  });
  return true;
}
}  // namespace qv
