#pragma once
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"

namespace qv::test {
// tests/support/update_server.py on 127.0.0.1 over HTTPS (the test authority of test_certificates()),
// serving the files under `root`.
class UpdateServer {
 public:
  explicit UpdateServer(const std::filesystem::path& root);
  ~UpdateServer();
  const std::string& base_url() const { return base_url_; }
  // The paths asked for so far, once at least `at_least` have been logged (or after 10 s): the server logs
  // a request before it answers, but the log line may still be on its way here.
  std::vector<std::string> requests(std::size_t at_least = 0);

 private:
  std::unique_ptr<ChildPipes> child_;
  std::string base_url_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable logged_;
  std::vector<std::string> requests_;
};

// A minisign key pair made with Debian's minisign in `folder` (key.pub, key.sec, no password).
struct MinisignKey {
  std::filesystem::path folder;
  std::string public_key_setting() const;  // Base64 of key.pub, as the updater's setting holds it
  std::string sign(const std::filesystem::path& file) const;  // the signature file's text
};
MinisignKey make_minisign_key(const std::filesystem::path& folder);
}  // namespace qv::test
