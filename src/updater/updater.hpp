#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/memory_file.hpp"
#include "base/outcome.hpp"
#include "core/dispatcher.hpp"
#include "platform/linux/https_client.hpp"
#include "updater/update_release.hpp"

namespace qv {
class App;

struct UpdaterSettings {
  std::string endpoint;         // an https URL with {{target}}, {{arch}} and {{current_version}}
  std::string pubkey;           // the signer's minisign public key (Base64 of the key file)
  std::string current_version;
  std::string install_path;     // the file an installed update replaces: the program's own
  std::string ca_file;          // empty: the system's certificate authorities
  std::chrono::seconds timeout{30};
  std::size_t max_download = 512u * 1024 * 1024;  // the largest update file taken
};

// The updater service: asks the update server for a newer release, downloads its file, accepts it only
// when its minisign signature verifies against the settings' key, and installs it over the program's file.
// Each call blocks; the page commands run them as jobs.
class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  // Null when no newer release is offered; else {rid, version, currentVersion, date, body}.
  Outcome<json> check();
  // Downloads and verifies the release `rid` names, keeping the verified file in memory.
  Outcome<void> download(std::uint32_t rid);
  // Writes the verified file of `rid` over the program's file, whole or not at all.
  Outcome<void> install(std::uint32_t rid);

 private:
  struct Offer {
    Release release;
    std::optional<MemoryFile> verified;
  };
  // A GET of an https URL whose response head has arrived.
  Outcome<std::unique_ptr<HttpResponse>> request(const std::string& url);

  UpdaterSettings settings_;
  std::mutex mutex_;
  std::optional<HttpsClient> client_;  // made at the first request; its copies share open connections
  std::uint32_t next_rid_ = 0;
  std::map<std::uint32_t, Offer> offers_;
};

// The updater's page commands: "check", "download", "install" and "download_and_install".
const std::vector<std::string>& updater_commands();
// Runs one of them ({rid} for all but "check") as a job and answers on the main thread.
void run_updater_command(App& app, Updater& updater, const std::string& command, const json& args, Respond respond);
}  // namespace qv
