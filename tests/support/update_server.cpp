/*
 * Runs the Python update server as a child over HTTPS with the test certificates and learns its
 * port from the first line the child prints. A reader thread then takes each later line as a
 * logged request and appends its path to a list guarded by a mutex, notifying a condition variable
 * that requests() waits on. The destructor closes the child's input and joins the reader, whose
 * loop ends when the child's output does. Minisign keys are made and used by running the minisign
 * tool against key.pub and key.sec in one folder.
 */
#include "support/update_server.hpp"

#include <glib.h>

#include <chrono>
#include <stdexcept>

#include "base/json.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"

namespace qv::test {
UpdateServer::UpdateServer(const std::filesystem::path& root) {
  const auto& certs = test_certificates();
  child_ = std::make_unique<ChildPipes>(std::vector<std::string>{QUORVELLA_PYTHON, QUORVELLA_UPDATE_SERVER, "--cert",
                                                                 certs.cert_file, "--key", certs.key_file, "--root",
                                                                 root.string(), "--lifetime", "300"});
  std::string line;
  if (!child_->read_line(line)) throw std::runtime_error("the update server did not start");
  base_url_ = "https://127.0.0.1:" + std::to_string(json::parse(line)["port"].get<int>());
  reader_ = std::thread([this] {
    std::string entry;
    while (child_->read_line(entry)) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(json::parse(entry)["path"].get<std::string>());
      }
      logged_.notify_all();
    }
  });
}

UpdateServer::~UpdateServer() {
  child_->close_input();
  reader_.join();
}

std::vector<std::string> UpdateServer::requests(std::size_t at_least) {
  std::unique_lock lock(mutex_);
  // Waits at most 10 s; on time-out it returns whatever has been logged, which may be fewer than
  // `at_least` paths.
  logged_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= at_least; });
  return requests_;
}

MinisignKey make_minisign_key(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  if (run_child({"minisign", "-G", "-W", "-p", (folder / "key.pub").string(), "-s", (folder / "key.sec").string()})
          .exit_status != 0)
    throw std::runtime_error("minisign -G failed");
  return {folder};
}

std::string MinisignKey::public_key_setting() const {
  const std::string file = read_file(folder / "key.pub");
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(file.data()), file.size());
  std::string out = encoded;
  g_free(encoded);
  return out;
}

std::string MinisignKey::sign(const std::filesystem::path& file) const {
  const auto signature = folder / "last.minisig";
  if (run_child({"minisign", "-S", "-s", (folder / "key.sec").string(), "-m", file.string(), "-x", signature.string()})
          .exit_status != 0)
    throw std::runtime_error("minisign -S failed");
  return read_file(signature);
}
}  // namespace qv::test
