#pragma once
#include <filesystem>

namespace qv::test {
// Points XDG_CONFIG_HOME at a folder of this test process (GLib reads it once per process) and empties the
// application's configuration folder inside it. Answers that folder, which does not exist afterwards.
std::filesystem::path fresh_config_folder();
}  // namespace qv::test
