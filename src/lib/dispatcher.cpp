/*
 * Routes a page request to its registered command, checks the arguments against the command's spec
 * and runs the body. Main-thread commands answer at once; the others run on the pool, and their
 * answer is posted back to the main queue.
 */
#include "lib/dispatcher.hpp"

#include "lib/app.hpp"

namespace qv {
namespace {
Answer run_checked(App& app, const CommandSpec& spec, const json& args) {
  if (auto problem = check_args(spec.name, spec.args, args)) return Answer::error(*problem);
  return spec.body(app, Args(args));
}
}  // namespace

bool dispatch_command(App& app, Request& request) {
  const CommandSpec* spec = app.commands.find(request.name);
  if (!spec) return false;
  if (spec->runs == RunOn::main) {
    // An answer given on the main thread passes 0 as the event sequence.
    request.respond(run_checked(app, *spec, request.args), 0);
    return true;
  }
  app.pool.submit([&app, spec, args = std::move(request.args), respond = std::move(request.respond)] {
    Answer answer = run_checked(app, *spec, args);
    // Read on the pool thread right after the body runs, then carried with the answer to
    // `respond`.
    std::uint64_t through = EventHub::last_sent_by_this_thread();
    app.main_queue.post([respond, answer = std::move(answer), through] { respond(answer, through); });
  });
  return true;
}
}  // namespace qv
