#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/json.hpp"
#include "core/answer.hpp"

namespace qv {
class App;

// Answers a request once, on the main thread. `events_through` is the last event the answering job sent
// before answering (0 for main-thread answers), so the page can settle the promise after those events.
using Respond = std::function<void(const Answer& answer, std::uint64_t events_through)>;

struct Request {
  std::string name;
  json args;
  Respond respond;
};

// Runs a command of the table. False when no command has that exact name; the request is then unanswered.
bool dispatch_command(App& app, Request& request);

// Runs `work` as the command `name`. An exception it throws answers an error (the process goes on), and so
// does an event of it dropped at the bound of waiting events, so that no drop goes unseen.
Answer run_guarded(const std::string& name, const std::function<Answer()>& work);

// Runs `work` as the command `name` on the blocking pool, guarded as above, and answers its result on the
// main thread, naming the last event the work sent (0 when it sent none).
void answer_from_job(App& app, const std::string& name, std::function<Answer()> work, Respond respond);
}  // namespace qv
