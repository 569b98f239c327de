#pragma once
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/outcome.hpp"

namespace qv {
// The endpoint with "{{target}}", "{{arch}}" and "{{current_version}}" filled in.
std::string fill_endpoint(std::string endpoint, std::string_view target, std::string_view arch,
                          std::string_view current_version);
// This machine's processor architecture as the update server names it: x86_64, x86, arm or aarch64.
std::string machine_arch();
// True when `candidate` is a later semantic version than `current` ("1.2.3", an optional "v", an optional
// "-prerelease", which ranks below the same version without one).
bool version_newer(std::string_view candidate, std::string_view current);

// One release offered by the update server.
struct Release {
  std::string version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;  // the minisign signature file, as text or Base64
};

// Reads the server's release record: {version, notes, pub_date, url, signature} or with
// "platforms": {"{target}-{arch}": {url, signature}}; fails with the error text when it does not fit.
Outcome<Release> read_release(const json& record, const std::string& platform);
}  // namespace qv
