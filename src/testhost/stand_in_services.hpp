#pragma once
#include <deque>
#include <mutex>

#include "host/shell_services.hpp"

namespace qv::testhost {
// What only a desktop can do, scripted: the next picks come from a queue the tests fill, and every
// request to open, reveal, focus or restart is recorded instead of carried out.
class StandInServices : public ShellServices {
 public:
  std::optional<std::string> open_with_system(const std::string& target) override;
  std::optional<std::string> reveal_in_folder(const std::string& path) override;
  void pick(const json& options, std::function<void(json)> done) override;
  void focus_main_window() override;
  void restart() override;
  void updater(const std::string& command, const json& args, Respond respond) override;

  void queue_picks(const json& picks);
  json record();

 private:
  void note(const std::string& action, const json& detail);
  std::mutex mutex_;
  std::deque<json> picks_;
  json record_ = json::array();
};
}  // namespace qv::testhost
