/*
 * Makes a throwaway certificate authority and a server certificate with the openssl command, once
 * per process. It also runs the scripted fake AI server as a child process. The routes go in as
 * the first input line, the server's port comes back as the first output line, and a reader thread
 * then files each later output line as a logged request or a sync reply. received() uses a sync
 * round trip so that it returns only once every earlier log line has been read.
 */
#include "support/fake_service.hpp"

#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.hpp"

namespace qv::test {
const TestCertificates& test_certificates() {
  static TempDir dir;
  static const TestCertificates made = [] {
    const std::string d = dir.path().string();
    TestCertificates c{d + "/ca.pem", d + "/server.pem", d + "/server.key"};
    const std::string ca_key = d + "/ca.key", csr = d + "/server.csr", ext = d + "/server.ext";
    write_file(ext, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    // Any failing openssl step throws, and since the throw happens inside the static initializer,
    // the next call tries again.
    if (run_child({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", ca_key, "-out", c.ca_file,
                   "-days", "2", "-subj", "/CN=Quorvella test CA"})
            .exit_status != 0 ||
        run_child({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", c.key_file, "-out", csr, "-subj",
                   "/CN=127.0.0.1"})
                .exit_status != 0 ||
        run_child({"openssl", "x509", "-req", "-in", csr, "-CA", c.ca_file, "-CAkey", ca_key, "-CAcreateserial",
                   "-out", c.cert_file, "-days", "2", "-extfile", ext})
                .exit_status != 0)
      throw std::runtime_error("could not make the test certificates");
    return c;
  }();
  return made;
}

FakeService::FakeService(const json& routes, bool tls) {
  // `--lifetime 300` is passed to the fake server on its command line.
  std::vector<std::string> argv = {QUORVELLA_PYTHON, QUORVELLA_FAKE_AI_SERVER, "--lifetime", "300"};
  if (tls) {
    const auto& certs = test_certificates();
    argv.insert(argv.end(), {"--cert", certs.cert_file, "--key", certs.key_file});
  }
  child_ = std::make_unique<ChildPipes>(argv);
  child_->write(json{{"routes", routes}}.dump() + "\n");
  std::string line;
  if (!child_->read_line(line)) throw std::runtime_error("the fake service did not start");
  base_url_ = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(json::parse(line)["port"].get<int>());
  reader_ = std::thread([this] {
    std::string entry;
    while (child_->read_line(entry)) {
      {
        std::lock_guard lock(mutex_);
        json parsed = json::parse(entry);
        // Lines with "synced" answer a "sync" from received(); every other line is one logged
        // request.
        if (parsed.contains("synced"))
          ++syncs_;
        else
          received_.push_back(std::move(parsed));
      }
      arrived_.notify_all();
    }
  });
}

FakeService::~FakeService() {
  // Joining without closing the input first would wait forever, because the reader only stops at
  // the end of the child's output.
  child_->close_input();  // the fake stops when its input ends, which ends its output for the reader
  reader_.join();
}

std::vector<json> FakeService::received() {
  std::unique_lock lock(mutex_);
  // The lock is held while `wanted` is taken and "sync" is written, so the reader cannot count
  // this reply before `wanted` exists. Because the fake answers a sync after its earlier log
  // lines, reaching `wanted` means all of them are in `received_`.
  const std::size_t wanted = syncs_ + 1;
  child_->write("sync\n");
  if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return syncs_ >= wanted; }))
    throw std::runtime_error("the fake service did not answer a sync");
  return received_;
}

json delta_line(const std::string& text) {
  json choice = {{"delta", {{"content", text}}}};
  json chunk = {{"choices", json::array({choice})}};
  // The result is a JSON string, "data: {...}" followed by a blank line, as one server-sent event.
  return "data: " + chunk.dump() + "\n\n";
}

json sse_chunks(const std::vector<std::string>& deltas, bool with_done) {
  json chunks = json::array();
  for (const auto& d : deltas) chunks.push_back({{"data", delta_line(d)}});
  // with_done adds the final "data: [DONE]" event after the deltas.
  if (with_done) chunks.push_back({{"data", "data: [DONE]\n\n"}});
  return chunks;
}
}  // namespace qv::test
