#include "core/dispatcher.hpp"

#include <cstdio>
#include <exception>

#include "core/app.hpp"

namespace qv {
namespace {
// A command that throws answers an error; the process goes on.
Answer run_guarded(const std::string& name, const std::function<Answer()>& work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(), failure.what());
    return Answer::error(name + " failed: " + failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s failed\n", name.c_str());
    return Answer::error(name + " failed");
  }
}

// A command whose events were dropped at the bound answers an error: the page would otherwise show what
// it never heard of as done.
Answer run_checked(App& app, const CommandSpec& command, const json& args) {
  if (auto checked = check_args(command.name, command.args, args); !checked) return Answer::error(checked.error());
  const std::uint64_t dropped_before = EventHub::dropped_by_this_thread();
  Answer answer = run_guarded(command.name, [&] { return command.body(app, Args(args)); });
  if (const std::uint64_t dropped = EventHub::dropped_by_this_thread() - dropped_before; dropped > 0)
    return Answer::error(command.name + " ran, but the page fell behind and missed " + std::to_string(dropped) +
                         " of its events; what it shows may be out of date");
  return answer;
}
}  // namespace

bool dispatch_command(App& app, Request& request) {
  const CommandSpec* command = app.commands.find(request.name);
  if (!command) return false;
  if (command->runs == RunOn::main) {
    request.respond(run_checked(app, *command, request.args), 0);
    return true;
  }
  answer_from_job(
      app, [&app, command, args = std::move(request.args)] { return run_checked(app, *command, args); },
      std::move(request.respond));
  return true;
}

void answer_from_job(App& app, std::function<Answer()> work, Respond respond) {
  // Kept outside the job so that a job the pool could not take can still be answered.
  auto answer_to = std::make_shared<Respond>(std::move(respond));
  auto submitted = app.pool.submit([&app, work = std::move(work), answer_to]() mutable {
    // A pool thread keeps the number of the last event any earlier job on it sent; only this job's counts.
    const std::uint64_t before = EventHub::last_sent_by_this_thread();
    Answer answer = run_guarded("the job", work);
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
