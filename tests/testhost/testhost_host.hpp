#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qv::test {
struct HttpAnswer {
  long status = 0;  // 0: no answer (the connection was closed or timed out)
  std::string head;
  std::string body;
};

// A quorvella-testhost under a fresh home with a workspace, as the browser suite starts it.
class TestHost {
 public:
  // `config` is written as config.json first; its "workspaceDir" is filled in when it is null.
  // `environment` is set over the host's own (HOME and XDG_CONFIG_HOME in the fresh home).
  explicit TestHost(json config = {{"workspaceDir", nullptr}, {"setupComplete", true}},
                    const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& environment = {});
  ~TestHost();
  const std::string& url() const { return url_; }
  const std::string& key() const { return key_; }
  int port() const { return port_; }
  int pid() const { return child_->pid(); }
  std::filesystem::path workspace() const { return home_.path() / "Documents" / "Quorvella"; }

  // A request as curl sends it; `headers` are "Name: value" lines.
  HttpAnswer http(const std::string& method, const std::string& path, const std::vector<std::string>& headers = {},
                  const std::string& body = {}, long timeout_seconds = 30);
  // POST /ipc/{command} with the key; the command goes into the path as given (already encoded).
  HttpAnswer ipc_raw(const std::string& command, const std::string& body);
  // The answer's status header ("ok" or "error") and its value.
  std::pair<std::string, json> ipc(const std::string& command, const json& args = json::object());

  // A line of /proc/{pid}/status as a number ("VmHWM" in kB, "Threads").
  long status_field(const std::string& name) const;

 private:
  TempDir home_;
  std::unique_ptr<ChildPipes> child_;
  std::string url_, key_;
  int port_ = 0;
};

// The header line `name` of an answer's head, or "".
std::string head_field(const std::string& head, const std::string& name);
}  // namespace qv::test
