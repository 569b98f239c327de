#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "lib/json.hpp"

namespace qv::test {
// The certificate authority and the 127.0.0.1 server certificate it signed, made once per test process
// in a folder under /var/tmp that goes away with the process.
struct TestCertificates {
  std::string ca_file;
  std::string cert_file;
  std::string key_file;
};
const TestCertificates& test_certificates();

// A scripted fake of an OpenAI-compatible service (tests/fakes/fake_ai_server.py) on 127.0.0.1.
class FakeService {
 public:
  explicit FakeService(const json& routes, bool tls = true);
  ~FakeService();
  const std::string& base_url() const { return base_url_; }
  // The requests received so far, oldest first.
  std::vector<json> received();
  // Waits until at least `count` requests arrived; answers whether they did in time.
  bool wait_received(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  std::unique_ptr<ChildPipes> child_;
  std::string base_url_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<json> received_;
};

// Helpers for scripted responses.
json sse_chunks(const std::vector<std::string>& deltas, bool with_done = true);  // one chunk per delta
json delta_line(const std::string& text);                                        // a "data: {...}" line
}  // namespace qv::test
