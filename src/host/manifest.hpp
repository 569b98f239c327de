#pragma once
#include <string>
#include <vector>

#include "build_identity.hpp"

namespace qv {
class AssetTable;

struct WindowSpec {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  int width = 1400, height = 900;
  int min_width = 900, min_height = 600;
  bool light_theme = true;
  bool drag_drop = true;
};

// Where the shell's protocols live, as the security policy names them.
struct ShellOrigins {
  std::string asset_scheme;               // "asset:"
  std::vector<std::string> asset_origins;  // the local-file protocol's origins
  std::string ipc_scheme;                 // "ipc:"
  std::string ipc_origin;
  std::string media_origin;  // the window's loopback media server, when there is one
};

struct AppManifest {
  std::string product_name = "Quorvella";
  std::string version = build_identity::version;
  std::string identifier = build_identity::identifier;
  std::string description = "Quorvella \u2014 a local dashboard for coursework";
  std::string package_name = "quorvella";
  WindowSpec window;
  const AssetTable* assets = nullptr;
  // The updater service's settings: its endpoints and the update signer's public key.
  std::vector<std::string> updater_endpoints;
  std::string updater_pubkey;
};

AppManifest build_app_manifest(const AssetTable& assets);
// The thread body that builds the manifest; `context` points at {const AssetTable*, AppManifest*}.
void* build_app_manifest_thunk(void* context);

// The page's security policy, with `script_hashes` ("'sha256-…'") added to script-src.
std::string content_security_policy(const ShellOrigins& origins, const std::vector<std::string>& script_hashes);
// "'sha256-" + Base64 of the script's SHA-256 + "'".
std::string script_hash(const std::string& script);
}  // namespace qv
