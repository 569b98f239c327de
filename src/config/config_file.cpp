#include "config/config_file.hpp"

#include <glib.h>

#include "base/atomic_write.hpp"
#include "base/folders.hpp"
#include "base/regular_file.hpp"

namespace qv {
std::filesystem::path config_folder() {
  return std::filesystem::path(g_get_user_config_dir()) / "app.quorvella.desktop";
}

std::optional<std::string> config_path(std::filesystem::path& out) {
  const std::filesystem::path folder = config_folder();
  if (auto made = create_folder_with_parents(folder); !made) return made.error();
  out = folder / "config.json";
  return std::nullopt;
}

std::optional<std::string> save_config(const Config& config) {
  std::filesystem::path path;
  if (auto error = config_path(path)) return error;
  if (auto written = write_atomically(path, config_file_text(config)); !written) return written.error();
  return std::nullopt;
}

Config load_config() {
  std::filesystem::path path;
  if (config_path(path)) return config_default();
  auto text = read_regular_file(path);
  if (!text) return config_default();
  return config_from_file_text(*text).value_or(config_default());
}
}  // namespace qv
