#pragma once
#include <deque>
#include <mutex>

#include "host/shell_services.hpp"

namespace qv::testhost {
// What only a desktop can do, scripted: the next picks come from a queue the tests fill, and every
// request to open, reveal, focus, restart or update is recorded instead of carried out.
class StandInServices : public ShellServices {
 public:
  Outcome<void> open_with_system(const std::string& target) override;
  Outcome<void> reveal_in_folder(const std::string& path) override;
  void pick(const json& options, std::function<void(Outcome<json>)> done) override;
  void focus_main_window() override;
  void restart() override;

  void queue_picks(const json& picks);
  json record();
  // Records the updater command and answers that the test host has no updater.
  void refuse_updater(const std::string& command, const Respond& respond);

 private:
  void note(const std::string& action, const json& detail);
  std::mutex mutex_;
  std::deque<json> picks_;
  json record_ = json::array();
};

// The updater's page commands, answered by `services.refuse_updater`: the test host without the updater options.
void register_stand_in_updater(App& app, StandInServices& services);
}  // namespace qv::testhost
