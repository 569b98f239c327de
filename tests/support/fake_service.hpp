#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/json.hpp"
#include "support/child_process.hpp"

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
  // Every request the fake has logged so far, oldest first (a round trip makes sure none is still in the pipe).
  std::vector<json> received();

 private:
  std::unique_ptr<ChildPipes> child_;
  std::string base_url_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<json> received_;
  std::size_t syncs_ = 0;
};

// Helpers for scripted responses.
json sse_chunks(const std::vector<std::string>& deltas, bool with_done = true);  // one chunk per delta
json delta_line(const std::string& text);                                        // a "data: {...}" line
}  // namespace qv::test
