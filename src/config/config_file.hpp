#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "config/config_record.hpp"

namespace qv {
// The application configuration folder: the XDG configuration folder joined with the application id.
std::filesystem::path config_folder();

// Creates the configuration folder when missing and gives "config.json" inside it in `out`;
// answers the OS error text when the folder cannot be created.
std::optional<std::string> config_path(std::filesystem::path& out);

// Replaces "config.json" whole with the record's file form; answers the OS error text on failure.
std::optional<std::string> save_config(const Config& config);

// The stored record, or the defaults when the file is missing, unreadable or no valid record. Creates the
// configuration folder when missing; never writes the file.
Config load_config();
}  // namespace qv
