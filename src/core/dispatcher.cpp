#include "core/dispatcher.hpp"

#include <cstdio>
#include <exception>

#include "core/app.hpp"

namespace qv {
namespace {
Answer checked_body(App& app, const CommandSpec& command, const json& args) {
  if (auto checked = check_args(command.name, command.args, args); !checked) return Answer::error(checked.error());
  return command.body(app, Args(args));
}
}  // namespace

Answer run_guarded(const std::string& name, const std::function<Answer()>& work) {
  const std::uint64_t dropped_before = EventHub::dropped_by_this_thread();
  Answer answer;
  try {
    answer = work();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(), failure.what());
    return Answer::error(name + " failed: " + failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s failed\n", name.c_str());
    return Answer::error(name + " failed");
  }
  if (const std::uint64_t dropped = EventHub::dropped_by_this_thread() - dropped_before; dropped > 0)
    return Answer::error(name + " ran, but the page fell behind and missed " + std::to_string(dropped) +
                         " of its events; what it shows may be out of date");
  return answer;
}

bool dispatch_command(App& app, Request& request) {
  const CommandSpec* command = app.commands.find(request.name);
  if (!command) return false;
  if (command->runs == RunOn::main) {
    request.respond(run_guarded(command->name, [&] { return checked_body(app, *command, request.args); }), 0);
    return true;
  }
  answer_from_job(
      app, command->name, [&app, command, args = std::move(request.args)] { return checked_body(app, *command, args); },
      std::move(request.respond));
  return true;
}

void answer_from_job(App& app, const std::string& name, std::function<Answer()> work, Respond respond) {
  // Kept outside the job so that a job the pool could not take can still be answered.
  auto answer_to = std::make_shared<Respond>(std::move(respond));
  auto submitted = app.pool.submit([&app, name, work = std::move(work), answer_to]() mutable {
    // A pool thread keeps the number of the last event any earlier job on it sent; only this job's counts.
    const std::uint64_t before = EventHub::last_sent_by_this_thread();
    Answer answer = run_guarded(name, work);
    const std::uint64_t last = EventHub::last_sent_by_this_thread();
    const std::uint64_t through = last != before ? last : 0;
    // `respond` moves on whole, so what it holds (a request of the shell) is let go on the main thread.
    app.main_queue.post([respond = std::move(*answer_to), answer = std::move(answer), through] {
      respond(answer, through);
    });
  });
  if (!submitted) (*answer_to)(Answer::error(submitted.error()), 0);
}
}  // namespace qv
