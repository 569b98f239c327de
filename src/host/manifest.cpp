/*
 * Builds the app's manifest and the page's Content-Security-Policy text. build_app_manifest takes
 * its updater settings from the build settings and keeps only a pointer to the asset table, so
 * that table must outlive the manifest. The thunk runs the same build on a thread that gets its
 * input and output through one pair. script_hash gives the form that content_security_policy adds
 * to script-src to allow an inline script.
 */
#include "host/manifest.hpp"

#include <glib.h>

#include <utility>

#include "base/glib_handle.hpp"
#include "host/build_settings.hpp"

namespace qv {
AppManifest build_app_manifest(const AssetTable& assets) {
  AppManifest manifest;
  manifest.window.title = manifest.product_name;
  manifest.assets = &assets;
  // The {{target}}, {{arch}} and {{current_version}} placeholders stay in the text as written.
  manifest.updater_endpoints = {std::string(build_settings::update_host) +
                                "/updates/{{target}}/{{arch}}/{{current_version}}"};
  manifest.updater_pubkey = build_settings::update_pubkey;
  return manifest;
}

void* build_app_manifest_thunk(void* context) {
  auto* io = static_cast<std::pair<const AssetTable*, AppManifest*>*>(context);
  *io->second = build_app_manifest(*io->first);
  return nullptr;
}

std::string content_security_policy(const ShellOrigins& origins, const std::vector<std::string>& script_hashes) {
  std::string asset_origins;
  for (const auto& origin : origins.asset_origins) asset_origins += " " + origin;
  std::string scripts = "'self'";
  for (const auto& hash : script_hashes) scripts += " " + hash;
  // Every asset origin gets a leading space, and the media origin appears only when set;
  // connect-src allows only the page's own origin and the IPC scheme and origin.
  return "default-src 'self'; img-src 'self' " + origins.asset_scheme + asset_origins + " data: blob:; media-src 'self' " +
         origins.asset_scheme + asset_origins + (origins.media_origin.empty() ? "" : " " + origins.media_origin) +
         " blob:; font-src 'self'; style-src 'self' 'unsafe-inline'; script-src " + scripts + "; connect-src 'self' " +
         origins.ipc_scheme + " " + origins.ipc_origin + "; frame-src 'self' " + origins.asset_scheme + asset_origins;
}

std::string script_hash(const std::string& script) {
  guint8 digest[32];
  // length starts at the buffer's size, and g_checksum_get_digest writes back the bytes it used,
  // 32 for SHA-256.
  gsize length = sizeof digest;
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  // GCharPtr takes ownership of the text that g_base64_encode allocates.
  GCharPtr base64(g_base64_encode(digest, length));
  return std::string("'sha256-") + base64.get() + "'";
}
}  // namespace qv
