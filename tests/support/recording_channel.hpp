#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/app.hpp"

namespace qv::test {
struct RecordedEvent {
  std::uint64_t seq;
  std::string name;
  json payload;
};

// An App whose main loop runs on a thread of its own, with every event recorded, for tests that need
// events and job answers without a page.
class TestApp : public PageChannel {
 public:
  TestApp();
  ~TestApp() override;
  App& app() { return *app_; }

  void send_event(std::uint64_t seq, const std::string& name, const std::string& payload) override;
  std::vector<RecordedEvent> events();
  // Waits until `pred` holds for the recorded events, or the time runs out; answers whether it held.
  bool wait_for(const std::function<bool(const std::vector<RecordedEvent>&)>& pred,
                std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Runs a command through the dispatcher on the loop thread and waits for its answer.
  Answer call(const std::string& name, const json& args = json::object(),
              std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Runs `task` on the loop thread and waits for it.
  void on_main(const std::function<void()>& task);

 private:
  struct Loop;
  Loop* loop_;
  App* app_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};
}  // namespace qv::test
