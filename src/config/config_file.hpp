#pragma once
#include <filesystem>

#include "base/outcome.hpp"
#include "config/config_record.hpp"

namespace qv {
// The application configuration folder: the XDG configuration folder joined with the application id.
std::filesystem::path config_folder();

// Creates the configuration folder when missing and answers "config.json" inside it; fails with the OS
// error text when the folder cannot be created.
Outcome<std::filesystem::path> config_path();

// Replaces "config.json" whole with the record's file form; fails with the OS error text.
Outcome<void> save_config(const Config& config);

// The stored record, or the defaults when the file is missing, unreadable or no valid record. Creates the
// configuration folder when missing; never writes the file.
Config load_config();
}  // namespace qv
