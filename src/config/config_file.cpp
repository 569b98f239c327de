/*
 * Finds, saves and loads "config.json" in the user configuration folder from GLib, creating that
 * folder when needed.
 */
#include "config/config_file.hpp"

#include <glib.h>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/regular_file.hpp"
#include "build_identity.hpp"

namespace qv {
std::filesystem::path config_folder() {
  return std::filesystem::path(g_get_user_config_dir()) / build_identity::identifier;
}

Outcome<std::filesystem::path> config_path() {
  using Path = Outcome<std::filesystem::path>;
  const std::filesystem::path folder = config_folder();
  if (auto made = create_folder_with_parents(folder); !made) return Path::fail(made.error());
  return Path::ok(folder / "config.json");
}

Outcome<void> save_config(const Config& config) {
  auto path = config_path();
  if (!path) return Outcome<void>::fail(path.error());
  // config_path runs first, so a save also recreates a removed folder.
  return write_atomically(*path, config_file_text(config));
}

Config load_config() {
  auto path = config_path();
  // Each failure, from the folder, the read or the parse, falls back to the defaults rather than
  // reporting.
  if (!path) return config_default();
  auto text = read_regular_file(*path);
  if (!text) return config_default();
  return config_from_file_text(*text).value_or(config_default());
}
}  // namespace qv
