/*
 * Stands in for what only a desktop can do. Each request to open, reveal, focus, restart or update
 * is recorded as an {action, target} entry under one mutex and reported as done. File-picker
 * requests take the next entry from a queue the tests fill, and get null once the queue is empty.
 * Updater commands are registered to answer with an error.
 */
#include "testhost/stand_in_services.hpp"

#include "host/shell_command_table.hpp"
#include "updater/updater.hpp"

namespace qv::testhost {
void StandInServices::note(const std::string& action, const json& detail) {
  std::lock_guard lock(mutex_);
  record_.push_back({{"action", action}, {"target", detail}});
}

Outcome<void> StandInServices::open_with_system(const std::string& target) {
  note("open", target);
  return Outcome<void>::ok();
}

Outcome<void> StandInServices::reveal_in_folder(const std::string& path) {
  note("reveal", path);
  return Outcome<void>::ok();
}

void StandInServices::pick(const json& options, std::function<void(Outcome<json>)> done) {
  json chosen = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!picks_.empty()) {
      chosen = picks_.front();
      picks_.pop_front();
    }
  }
  // The lock is released before note, which takes the same non-recursive mutex again.
  note("pick", options);
  // done is called synchronously, after the lock is released.
  done(Outcome<json>::ok(std::move(chosen)));
}

void StandInServices::focus_main_window() { note("focus", nullptr); }
void StandInServices::restart() { note("restart", nullptr); }

void StandInServices::refuse_updater(const std::string& command, const Respond& respond) {
  note("updater", command);
  respond(Answer::error("the updater is not available in the test host"), 0);
}

void StandInServices::queue_picks(const json& picks) {
  std::lock_guard lock(mutex_);
  // Anything other than a JSON array is ignored without an error.
  if (picks.is_array())
    for (const auto& pick : picks) picks_.push_back(pick);
}

json StandInServices::record() {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
  return record_;
}

void register_stand_in_updater(App& app, StandInServices& services) {
  for (const std::string& command : updater_commands())
    shell_commands(app).add("plugin:updater|" + command,
                            [&services, command](App&, ShellServices&, const json&, const Respond& respond) {
                              services.refuse_updater(command, respond);
                            });
}
}  // namespace qv::testhost
