#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_settings.hpp"
#include "support/fake_service.hpp"
#include "support/keyring.hpp"
#include "support/recording_channel.hpp"

namespace qv::test {
// A TestApp with the AI commands, short waits, the test certificate authority trusted, and services pointed
// at fakes on 127.0.0.1. Every key is cleared before and after each test.
class AiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  AiSettings& settings();
  // Starts a fake for the service and points the service at it.
  FakeService& serve(const std::string& provider_id, const json& routes);
  // Stores a fresh random key for the service and remembers it.
  const std::string& give_key(const std::string& provider_id);
  // The AI events recorded so far, each as its name, a blank and its payload.
  std::vector<std::string> ai_events();
  // The requests one fake received for a path.
  static std::vector<json> requests_to(FakeService& fake, const std::string& path);

  TestApp app_;
  std::map<std::string, std::unique_ptr<FakeService>> fakes_;
  std::map<std::string, std::string> keys_;

 private:
  bool keyring_ = false;
};

json status_response(int status, const json& headers = json::object(), const std::string& body = "");
json stream_response(const std::vector<std::string>& deltas, bool with_done = true);
}  // namespace qv::test
