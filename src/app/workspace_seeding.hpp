#pragma once
#include <filesystem>

namespace qv {
// Fills a workspace whose folder and data folder exist: the two notes files when missing, and the calendar
// and to-do files, copied from the older ".dashboard" folder or seeded with "[]", when missing or empty.
// Every failure is passed over. No link at a written name is followed.
void seed_workspace(const std::filesystem::path& workspace);
}  // namespace qv
